// Identifiers of the About box's controls and of the resources it shows and
// plays. Only #define lines: windres reads this file too.
#pragma once

#define IDB_ABOUT_PICTURE 8888
#define IDR_MODULE 2

#define IDC_ABOUT_PICTURE 1224
#define IDC_ABOUT_TITLE 1225
#define IDC_ABOUT_CREDIT 1226
#define IDC_ABOUT_GREETINGS_HEADING 1227
#define IDC_ABOUT_GREETINGS 1229
#define IDC_ABOUT_MAIL 1230
#define IDC_ABOUT_WEBSITE 1231
