// aboutart FILE: writes the About box's picture, resources/about.bmp in the tree.
#include <stdio.h>
#include "about_art.h"

static uint8_t PictureFile[PictureFileLength];

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: aboutart FILE.bmp\n");
        return 2;
    }
    DrawAboutPicture(PictureFile);
    FILE* output = fopen(argv[1], "wb");
    if (output == NULL || fwrite(PictureFile, 1, PictureFileLength, output) != PictureFileLength || fclose(output) != 0) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
