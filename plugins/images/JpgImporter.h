#pragma once

#include "plugins/images/PictureImporter.h"

// "JPG Image": JPEG pictures through libjpeg, JP2 files and JPEG-2000 code streams through
// OpenJPEG, told apart by their content. The whole file is stored.
class JpgImporter : public PictureImporterOf<JpgImporter>
{
public:
    static const PictureFormat FORMAT;
    using PictureImporterOf::PictureImporterOf;
};
