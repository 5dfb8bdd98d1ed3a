#pragma once

#include "plugins/images/PictureImporter.h"

// "JPG Image": JPEG pictures through libjpeg, JP2 files and JPEG-2000 code streams through
// OpenJPEG, told apart by their content. The whole file is stored.
class JpgImporter : public PictureImporter
{
public:
    static const PictureFormat FORMAT;

    explicit JpgImporter(EditableC* original = nullptr) : PictureImporter(FORMAT, original) {}

    PluginObjectC* create() override { return new JpgImporter; }
    EditableC* create_from(EditableC* source) override { return new JpgImporter(source); }
};
