#pragma once

#include "kit/core/ClassKeyC.h"

class FileHandleC;

// How an importer finds the document's other files while it imports a file.
class ImportInterfaceC
{
public:
    virtual ~ImportInterfaceC() = default;
    // The first file of that name whose kind and class match; CLASS_KIND_ANY and the null key
    // match any. Null when none does.
    virtual FileHandleC* find_file(const char* name, ClassKindC kind, ClassKeyC class_id) = 0;
};
