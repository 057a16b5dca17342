/*
 * One control identifier per digest, indexed by the digest's row.
 */
#include "result_boxes.h"
#include "resource_ids.h"

const int ResultBoxTable[DigestCount] = {
    IDC_ADLER32, IDC_CRC16, IDC_CRC16CCITT, IDC_CRC32, IDC_CRC32B,
    IDC_MD2, IDC_MD4, IDC_MD5, IDC_SHA0, IDC_SHA1, IDC_SHA256,
};
