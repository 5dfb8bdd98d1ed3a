#pragma once

#include "plugins/images/PictureImporter.h"

// "PNG Image": PNG pictures, decoded by libpng. The stored bytes leave out the file's signature.
class PngImporter : public PictureImporter
{
public:
    static const PictureFormat FORMAT;

    explicit PngImporter(EditableC* original = nullptr) : PictureImporter(FORMAT, original) {}

    PluginObjectC* create() override { return new PngImporter; }
    EditableC* create_from(EditableC* source) override { return new PngImporter(source); }
};
