#pragma once

#include "plugins/images/PictureImporter.h"

// "PNG Image": PNG pictures, decoded by libpng. The stored bytes leave out the file's signature.
class PngImporter : public PictureImporterOf<PngImporter>
{
public:
    static const PictureFormat FORMAT;
    using PictureImporterOf::PictureImporterOf;
};
