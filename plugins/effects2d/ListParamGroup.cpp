/*
 * Refills a selection parameter with the map names of a file when that file parameter changes.
 * notify_change runs Refill first and the kit's handler afterwards, so the handler runs with the
 * new range and labels in place; without a whole label it only passes the change on.
 */
#include "plugins/effects2d/ListParamGroup.h"

#include "kit/core/FileHandleC.h"
#include "kit/core/FileParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/MapListImportableC.h"

ListParamGroup* ListParamGroup::Create(EffectPluginC* parent, const char* name, int32_t group_id,
                                       const char* whole_label)
{
    return new ListParamGroup(parent, name, group_id, whole_label);
}

EditableC* ListParamGroup::create_from(EditableC* source)
{
    auto* src = dynamic_cast<ListParamGroup*>(source);
    return src ? new ListParamGroup(src) : nullptr;
}

int32_t ListParamGroup::notify_change(int32_t param_id, int32_t time)
{
    const bool maps = m_whole_label && param_id == MAPS;
    if (maps)
        if (auto* selection = dynamic_cast<IntParamC*>(find_param(SELECTION)))
            Refill(*selection, time);
    ParamListGroupC::notify_change(param_id, time);
    return maps ? 1 : 0;
}

void ListParamGroup::Refill(IntParamC& selection, int32_t time)
{
    selection.set_flags(selection.get_flags() & ~0x101);
    // Keys hold indexes into the old file's list and would pick unrelated maps in the new one.
    // Deleting key 0 until none is left removes them all.
    if (KeyTrackC* track = selection.get_track())
        while (track->get_key_count() != 0)
            track->del_key(0);
    selection.set_val(0, -1);
    selection.clear_labels();
    selection.add_label_text(-1, m_whole_label);

    auto* file = dynamic_cast<FileParamC*>(find_param(MAPS));
    FileHandleC* handle = nullptr;
    int file_time = 0;
    if (file)
        file->get_file(time, handle, file_time);
    // The parameter takes map lists only; anything else counts as no importable.
    auto* maps = handle ? dynamic_cast<MapListImportableC*>(handle->get_importable()) : nullptr;
    if (!maps)
        return; // the range stays as it was
    const uint16_t count = maps->get_map_count();
    // Value -1 stands for the whole: three maps give the range -1 to 2, none gives -1 to -1 and
    // leaves only the whole label.
    selection.set_min_max(-1, int(count) - 1);
    for (uint16_t i = 0; i < count; ++i)
        selection.add_label_text(i, maps->get_map_name(i));
}
