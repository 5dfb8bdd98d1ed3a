/*
 * Finds a dialog's items and bindings by id with linear scans; the first match wins, null means
 * none.
 */
#include "plugins/dialog/DialogModel.h"

const LayoutItem* DialogModel::find(int id) const
{
    for (const LayoutItem& item : items)
        if (item.id == id)
            return &item;
    return nullptr;
}

const LayoutBinding* DialogModel::binding(int id) const
{
    for (const LayoutBinding& b : bindings)
        if (b.id == id)
            return &b;
    return nullptr;
}
