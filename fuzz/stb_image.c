// Debian's libstb carries every stb_image format; only the BMP decoder is
// reachable from the host, which hands it nothing but data starting with "BM".
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>
