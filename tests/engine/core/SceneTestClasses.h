#pragma once
// Small concrete kinds over the abstract scene bases, for scene tests and the stream fuzzer: a
// leaf that collapses its render states the way geometry does, render states of chosen types and
// an effect that records what it is asked.

#include "engine/core/FactoryMap.h"
#include "engine/core/Spatial.h"
#include "engine/effects/EffectState.h"
#include "engine/render/RenderState.h"

#include <string>
#include <vector>

namespace Vesk::Fixture {

// Every call a test kind receives, in order, as "name:what".
inline std::vector<std::string>& CallLog()
{
    static std::vector<std::string> log;
    return log;
}
inline void Note(const Object& object, const char* what)
{
    CallLog().push_back(std::string(object.GetName() ? object.GetName() : "?") + ":" + what);
}

// Leaf with a fixed model bound placed by its world frame, and the collapsed states of its path.
class Leaf : public Spatial {
public:
    inline static constinit const TypeRecord TYPE{"TestLeaf", &Spatial::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }

    void Draw(Renderer&) override { Note(*this, "draw"); }
    void UpdateWorldBound() override
    {
        WorldBound() = modelBound.TransformBy(WorldRotate(), WorldTranslate(), WorldScale());
    }
    void UpdateRenderStates(RenderStateStack& stack) override { RenderState::CollapseStack(stack, states); }
    void Pick(const Vector3& origin, const Vector3& direction, PickArray& results) override
    {
        if (RayIntersectsSphere(origin, direction, WorldBound())) results.push_back(std::make_unique<PickRecord>(this, 0.0f));
    }

    BoundingSphere modelBound{{0, 0, 0}, 1.0f};
    RenderStateArray states;
};

template <RenderState::StateType Type>
class State : public RenderState {
public:
    inline static constinit const TypeRecord TYPE{Type == ALPHA ? "TestAlphaState" : "TestZBufferState", &RenderState::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    std::int32_t GetStateType() const override { return Type; }
    void UpdateTime(float time) override
    {
        Note(*this, "state");
        RenderState::UpdateTime(time);
    }
};
using AlphaKind = State<RenderState::ALPHA>;
using ZBufferKind = State<RenderState::ZBUFFER>;

class Effect : public EffectState {
public:
    inline static constinit const TypeRecord TYPE{"TestEffect", &EffectState::TYPE};
    const TypeRecord& GetType() const override { return TYPE; }
    std::int32_t GetEffectKind() const override { return 0; }
    bool UpdateTime(float time) override
    {
        Note(*this, "effect");
        return EffectState::UpdateTime(time);
    }
    bool OnExposeParams() override
    {
        Note(*this, "expose");
        return true;
    }
    bool Draw() override
    {
        Note(*this, "draw");
        return true;
    }
};

inline void RegisterSceneTestClasses()
{
    RegisterConcrete<Leaf>();
    RegisterConcrete<AlphaKind>();
    RegisterConcrete<ZBufferKind>();
    RegisterConcrete<Effect>();
}

}  // namespace Vesk::Fixture
