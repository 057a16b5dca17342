// iconart FILE: writes the program's icon, resources/program.ico in the tree.
#include <stdio.h>
#include "icon_art.h"

static uint8_t IconFile[IconFileLength];

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: iconart FILE.ico\n");
        return 2;
    }
    DrawProgramIcon(IconFile);
    FILE* output = fopen(argv[1], "wb");
    if (output == NULL || fwrite(IconFile, 1, IconFileLength, output) != IconFileLength || fclose(output) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
