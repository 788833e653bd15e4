// The BMP decoder, compiled here where no system library provides it
// (Windows builds); Linux links Debian's libstb instead.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
