// Writes the picture fixtures into the fuzz targets' seed folders: pictures/png, pictures/jpeg and
// pictures/jp2 under the folder given as the only argument.
#include "tests/plugins/images/PictureFixtures.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

void Write(const std::filesystem::path& path, const fixtures::Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    using namespace fixtures;
    const std::filesystem::path root(argv[1]);
    Write(root / "png/grey1", EncodePng(0, 1));
    Write(root / "png/rgb16", EncodePng(2, 16));
    Write(root / "png/palette", EncodePng(3, 4));
    Write(root / "png/greya", EncodePng(4, 8));
    Write(root / "png/rgba-interlaced", EncodePng(6, 8, true));
    Write(root / "jpeg/grey", EncodeJpeg(1));
    Write(root / "jpeg/rgb", EncodeJpeg(3));
    Write(root / "jp2/grey", EncodeJpeg2000(true, 1));
    Write(root / "jp2/rgba12", EncodeJpeg2000(true, 4, 12));
    Write(root / "jp2/sycc", EncodeJpeg2000(true, 3, 8, true));
    Write(root / "jp2/stream", EncodeJpeg2000(false, 3));
    // Past the bounds on what a picture may cost, and at them; larger than the targets' usual
    // inputs, so that their mutations reach that far.
    Write(root / "png/surplus", WithSurplusImageData(EncodePng(6, 8, false, 40, 30), 96 << 10, true));
    Write(root / "png/surplus-interlaced", WithSurplusImageData(EncodePng(2, 8, true, 40, 30), 96 << 10, true));
    Write(root / "jpeg/128-scans", EncodeProgressiveJpeg(1, 1));
    Write(root / "jpeg/190-scans", EncodeProgressiveJpeg(3, 0));
    Write(root / "jp2/4096-tiles", EncodeJpeg2000(false, 1, 8, false, 1, 64, 64, 1));
    Write(root / "jp2/16000-square", WithSiz(EncodeJpeg2000(false, 3), 16000, 16000, 63));
    return 0;
}
