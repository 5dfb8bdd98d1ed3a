#pragma once
// A CgFX effect provider of the tests' own, speaking the interface the engine asks of one: an
// effect with parameters held as bytes, which logs its passes and every value it is sent, and
// the importable of its document file.

#include "engine/render/CgFXEffect.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace Vesk::Fixture {

class FakeCgFXEffect : public CgFXEffect {
public:
    struct Param {
        CgFXParameterDesc desc;
        std::vector<std::uint8_t> value;
    };
    struct Sent {
        std::int32_t handle;
        std::vector<std::uint8_t> bytes;
    };

    // A parameter of type 3 (float) or another, with a value of `size` bytes counting up from 1.
    Param& Add(std::int32_t handle, const char* semantic, std::int32_t type, std::array<std::int32_t, 4> dims,
               std::int32_t size)
    {
        Param& p = params.emplace_back();
        names.push_back("p" + std::to_string(handle));
        p.desc.handle = handle;
        p.desc.semantic = semantic;
        p.desc.type = type;
        std::copy(dims.begin(), dims.end(), p.desc.dimensions);
        p.desc.size = size;
        p.value.resize(static_cast<std::size_t>(size));
        for (std::size_t i = 0; i < p.value.size(); ++i) p.value[i] = static_cast<std::uint8_t>(i + 1);
        return p;
    }
    Param& AddMatrix(std::int32_t handle, const char* semantic) { return Add(handle, semantic, 3, {4, 4, 0, 0}, 64); }

    std::int32_t GetParameterCount(std::int32_t* count) override
    {
        *count = static_cast<std::int32_t>(params.size());
        return countResult;
    }
    std::int32_t GetParameterDesc(std::int32_t index, CgFXParameterDesc* desc) override
    {
        if (index < 0 || index >= static_cast<std::int32_t>(params.size()) || index == failingDesc) return -1;
        *desc = params[static_cast<std::size_t>(index)].desc;
        desc->name = names[static_cast<std::size_t>(index)].c_str();
        return 0;
    }
    std::int32_t SetValue(std::int32_t handle, const void* value, std::int32_t size) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(value);
        sent.push_back({handle, {bytes, bytes + size}});
        return 0;
    }
    std::int32_t GetValue(std::int32_t handle, void* storage, std::int32_t size) override
    {
        for (const Param& p : params)
            if (p.desc.handle == handle)
                std::memcpy(storage, p.value.data(), std::min(static_cast<std::size_t>(size), p.value.size()));
        asked.push_back(size);
        return 0;
    }
    std::int32_t Begin(std::int32_t* count, std::int32_t) override
    {
        *count = passes;
        log.push_back("Begin");
        return 0;
    }
    std::int32_t Pass(std::int32_t pass) override
    {
        log.push_back("Pass " + std::to_string(pass));
        return 0;
    }
    std::int32_t End() override
    {
        log.push_back("End");
        return 0;
    }

    std::vector<Param> params;
    std::vector<std::string> names;
    std::int32_t countResult = 0;
    std::int32_t failingDesc = -1;
    std::int32_t passes = 1;
    std::vector<Sent> sent;
    std::vector<std::int32_t> asked;  // the sizes GetValue was asked for
    std::vector<std::string> log;     // passes, and whatever the test adds
};

class FakeCgFXImportable : public CgFXImportable {
public:
    PluginObjectC* create() override { return nullptr; }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKeyC get_class_id() const override { return ClassKeyC(0xCF, 1); }
    const char* get_class_name() const override { return "Fake CgFX"; }
    CgFXEffect* GetEffect() override { return &effect; }

    FakeCgFXEffect effect;
};

}  // namespace Vesk::Fixture
