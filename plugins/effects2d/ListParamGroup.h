#pragma once

#include "kit/core/ParamListGroupC.h"

#include <cstdint>

class IntParamC;

// The "Attributes" group of a 2D effect: a kit list group whose change handler either passes
// changes through (RotoSphere) or, when the map-list file (id 2) changes, rebuilds "Selection"
// (id 3) from the new file's regions (RotoBox, D-Irido).
class ListParamGroup : public ParamListGroupC
{
public:
    static constexpr int32_t MAPS = 2;
    static constexpr int32_t SELECTION = 3;

    // whole_label: what "Selection" -1 is called after a refill; null for the pass-through form.
    static ListParamGroup* Create(EffectPluginC* parent, const char* name, int32_t group_id,
                                  const char* whole_label = nullptr);

    explicit ListParamGroup(const char* whole_label = nullptr) : m_whole_label(whole_label) {}
    PluginObjectC* create() override { return new ListParamGroup(m_whole_label); }
    EditableC* create_from(EditableC* source) override;

    // Refill form: 1 for the map-list file, else 0; pass-through form: 0. The kit's handler runs
    // in both, its result ignored.
    int32_t notify_change(int32_t param_id, int32_t time) override;

private:
    ListParamGroup(EffectPluginC* parent, const char* name, int32_t group_id, const char* whole_label)
        : ParamListGroupC(parent, name, group_id), m_whole_label(whole_label) {}
    ListParamGroup(ListParamGroup* original)
        : ParamListGroupC(original), m_whole_label(original->m_whole_label) {}
    void Refill(IntParamC& selection, int32_t time);

    const char* m_whole_label;
};
