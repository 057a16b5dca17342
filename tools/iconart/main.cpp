// iconart FILE: writes the program's icon, resources/program.ico in the tree.
#include <stdio.h>
#include "icon_art.h"

// Static, so the buffer of about 40 KB is not on the stack.
static uint8_t IconFile[IconFileCapacity];

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: iconart FILE.ico\n");
        return 2;
    }
    size_t length = DrawProgramIcon(IconFile);
    // Zero comes only from a zlib failure; fopen comes afterwards, so no output file is created
    // then.
    if (length == 0) {
        fprintf(stderr, "iconart: zlib could not compress the picture\n");
        return 1;
    }
    FILE* output = fopen(argv[1], "wb");
    // fclose is checked too, since buffered bytes can fail to write when the file is closed.
    if (output == NULL || fwrite(IconFile, 1, length, output) != length || fclose(output) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
