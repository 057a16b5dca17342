// Identifiers of the program's resources and of the main dialog's controls,
// shared by the resource script and the code. Only #define lines: windres reads
// this file too.
#pragma once

// Resources.
#define IDD_MAIN 1000
#define IDD_ABOUT 1221
#define IDI_PROGRAM 9999

// Main dialog: the Input box and the eleven result boxes.
#define IDC_INPUT 1001
#define IDC_ADLER32 1002
#define IDC_CRC16 1003
#define IDC_CRC16CCITT 1004
#define IDC_CRC32 1005
#define IDC_CRC32B 1006
#define IDC_MD2 1023
#define IDC_MD4 1024
#define IDC_MD5 1025
#define IDC_SHA0 1031
#define IDC_SHA1 1032
#define IDC_SHA256 1033

// Main dialog: the buttons.
#define IDC_BROWSE 1213
#define IDC_ABOUT 1215
#define IDC_SAVE 1216
#define IDC_EXIT 1220

// Main dialog: the labels, which no code addresses. "CRC16CCITT" and "CRC32"
// share one identifier.
#define IDC_INPUT_LABEL 1101
#define IDC_ADLER32_LABEL 1102
#define IDC_CRC16_LABEL 1103
#define IDC_CRC16CCITT_LABEL 1105
#define IDC_CRC32_LABEL 1105
#define IDC_CRC32B_LABEL 1106
#define IDC_MD2_LABEL 1107
#define IDC_MD4_LABEL 1108
#define IDC_MD5_LABEL 1109
#define IDC_SHA0_LABEL 1110
#define IDC_SHA1_LABEL 1111
#define IDC_SHA256_LABEL 1212

// The verify window: a checksum file's listed files and how each compares.
#define IDD_VERIFY 1300
#define IDC_VERIFY_FILE 1301
#define IDC_VERIFY_LIST 1302
#define IDC_VERIFY_SUMMARY 1303

// The list window: many files hashed at once, saved as a checksum file.
#define IDD_LIST 1400
#define IDC_LIST_FOLDER 1401
#define IDC_LIST_LIST 1402
#define IDC_LIST_SUMMARY 1403
#define IDC_LIST_ALGORITHMS 1404
#define IDC_LIST_SAVE 1405
// Its menus' commands: copying, and an algorithm's row added to the first choice.
#define IDM_LIST_COPY_HASH 1410
#define IDM_LIST_COPY_LIST 1411
#define IDM_LIST_ALGORITHM 1420
