#pragma once
// A parameter group over parameters owned elsewhere: the scene importer's registry gives one to
// each named engine object, listing the Duzoduda parameters the object's controllers expose. It
// never releases what it lists; only the parameters its own load made are its to release.

#include "kit/core/ParamGroupC.h"

#include <cstdint>
#include <vector>

namespace Vesk {

class EngineParamGroup : public ParamGroupC {
public:
    EngineParamGroup(EffectPluginC* parent, const char* name, std::int32_t groupId);
    ~EngineParamGroup() override;

    PluginObjectC* create() override { return new EngineParamGroup(nullptr, "", 0); }
    EditableC* create_from(EditableC* source) override;
    // Base part, then parameter k takes the values of the other group's parameter k.
    void copy(EditableC* other) override;
    // Base part, then entry k becomes the other group's entry k.
    void restore(EditableC* other) override;
    // Chunk 0x1000: the base part; per parameter chunk 0x2000 + its id: type, name, style, data.
    uint32_t save(ChunkWriterC* writer) override;
    // Makes and appends a parameter for each parameter chunk of a known type.
    uint32_t load(ChunkReaderC* reader) override;

    int32_t get_param_count() override { return static_cast<int32_t>(m_params.size()); }
    // Null for an index that is negative or past the end.
    ParamC* get_param(int32_t index) override;
    // Changes stay with the engine object; nothing is passed on to a parent.
    int32_t notify_change(int32_t, int32_t) override { return 0; }

    // A null parameter is ignored.
    void add_param(ParamC* param);
    // Unlists entry i (nothing outside the list); the parameter is not released.
    void remove_param(int32_t index);

private:
    std::vector<ParamC*> m_params;
    std::vector<ParamC*> m_loaded;  // made by load, so released with the group
};

}  // namespace Vesk
