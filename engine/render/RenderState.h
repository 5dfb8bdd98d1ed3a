#pragma once
// Base of the render states that scene nodes carry. A node lists only what it changes; walking
// from the root, every node pushes its states on a RenderStateStack and each geometry collapses
// the stack into one state per type. Where no node on the path sets a type, the default state of
// that type applies.

#include "engine/core/Object.h"

#include <array>
#include <cstdint>

namespace Vesk {

struct RenderStateStack;

class RenderState : public Object {
public:
    static const TypeRecord TYPE;
    const TypeRecord& GetType() const override { return TYPE; }

    // The state types: they index the stack rows, the default table, a geometry's current states
    // and the renderer's setters.
    enum StateType : std::int32_t {
        ALPHA,
        DITHER,
        CULL,
        FOG,
        LIGHT,
        MATERIAL,
        POLYGON_OFFSET,
        SHADE,
        TEXTURE,
        VERTEX_COLOR,
        WIREFRAME,
        ZBUFFER,
        CGFX,
        TYPE_QUANTITY
    };

    std::unique_ptr<StringTree> DumpFields(bool expand) override;
    std::int32_t GetMemoryUsed() const override;

    virtual std::int32_t GetStateType() const = 0;
    // The state in force for a row whose pushed entries are row[1] ... row[top]; called on the
    // default instance of the row's type. Here the innermost state replaces the outer ones whole;
    // the light and texture kinds merge the row into a new state instead.
    virtual RenderState* Combine(std::int32_t top, RenderState* const* row);
    // Combine into a geometry's entry. A merging kind refills the merged state the entry holds
    // when nothing else holds it, rather than making a new one at every collapse.
    virtual void CombineInto(std::int32_t top, RenderState* const* row, Pointer<RenderState>& entry);
    // Runs the state's controllers in list order.
    virtual void UpdateTime(float time);

    static void InitStack(RenderStateStack& stack);
    // A push onto a full row is dropped; a pop takes whatever is innermost in the state's row.
    static void PushStack(RenderStateStack& stack, RenderState* state);
    static void PopStack(RenderStateStack& stack, RenderState* state);
    static void CollapseStack(const RenderStateStack& stack, std::array<Pointer<RenderState>, TYPE_QUANTITY>& states);

protected:
    RenderState() = default;
    ~RenderState() override = default;
};

using RenderStateArray = std::array<Pointer<RenderState>, RenderState::TYPE_QUANTITY>;

// Per type a row of borrowed state pointers: entry 0 the default state, entries 1 to top the
// pushed ones, innermost last. A fixed table, so pushing and popping allocate nothing.
struct RenderStateStack {
    static constexpr std::int32_t ROW_SIZE = 128;
    RenderState* rows[RenderState::TYPE_QUANTITY][ROW_SIZE] = {};
    std::int32_t tops[RenderState::TYPE_QUANTITY] = {};
};

// The default state of each type, filled on first use (RegisterEngineDefaultStates, one line per
// state class) and before any stack is initialised. Null for a type whose class is not built.
RenderState* GetDefaultState(std::int32_t type);
// Enters a default instance under its own type; the table takes no reference. Returns the entry
// it replaced.
RenderState* SetDefaultState(RenderState* state);
void RegisterEngineDefaultStates();

// Creates T's default instance, owned by one counted reference per class, and enters it in the
// table. Registering again replaces the instance.
template <class T>
void RegisterDefaultState()
{
    static Pointer<T> instance;
    instance = new T;
    SetDefaultState(instance.Get());
}

}  // namespace Vesk
