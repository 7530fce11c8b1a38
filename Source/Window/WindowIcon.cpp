#include "WindowIcon.h"

#include <IL/il.h>

#include <cstring>

WindowIconPixels ReadWindowIcon()
{
    // An error left over from an earlier load would be taken for one of this load.
    while (ilGetError() != IL_NO_ERROR) {
    }
    ILuint image = 0;
    ilGenImages(1, &image);
    ilBindImage(image);
    WindowIconPixels icon;
    if (ilLoadImage(WindowIconFile.c_str()) && ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE)) {
        icon.width = ilGetInteger(IL_IMAGE_WIDTH);
        icon.height = ilGetInteger(IL_IMAGE_HEIGHT);
        const std::size_t rowBytes = static_cast<std::size_t>(icon.width) * 4;
        icon.rgba.resize(rowBytes * static_cast<std::size_t>(icon.height));
        const ILubyte* data = ilGetData();
        // The resources manager has every image arrive with its first row at the
        // bottom, for textures; windows want the top row first.
        const bool bottomFirst = ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT;
        for (int row = 0; row < icon.height; ++row) {
            const int source = bottomFirst ? icon.height - 1 - row : row;
            std::memcpy(&icon.rgba[rowBytes * static_cast<std::size_t>(row)],
                        data + rowBytes * static_cast<std::size_t>(source), rowBytes);
        }
    }
    ilDeleteImages(1, &image);
    return icon;
}
