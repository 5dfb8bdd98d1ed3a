/*
 * Keeps an effect's place in its chain through streaming, name searches and ownership walks, and
 * holds the record of which arrays are bound for drawing. Load reads the owner link and then the
 * next link, Link resolves them in that order, and AfterLink can then check the owner. The bound
 * mesh and element count are shared by all effects, so what one effect sets is what the next one
 * in the chain sees.
 */
#include "engine/effects/EffectState.h"

#include "engine/core/Controller.h"
#include "engine/core/Formatters.h"
#include "engine/core/Spatial.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

namespace Vesk {

constinit const TypeRecord EffectState::TYPE("EffectState", &Object::TYPE);

namespace {

// Drawing runs on one thread.
std::int32_t g_boundElements = 0;
// Both values change only in SetBoundMesh, so a mesh is not left paired with the count of other
// arrays.
const TriMesh* g_boundMesh = nullptr;

}  // namespace

std::int32_t EffectState::GetBoundElementCount() { return g_boundElements; }

void EffectState::SetBoundElementCount(std::int32_t count) { SetBoundMesh(nullptr, count); }

const TriMesh* EffectState::GetBoundMesh() { return g_boundMesh; }

void EffectState::SetBoundMesh(const TriMesh* mesh, std::int32_t count)
{
    g_boundMesh = mesh;
    // A negative count becomes 0, so readers need no sign check.
    g_boundElements = count > 0 ? count : 0;
}

void EffectState::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.ReadLink(link);  // owner
    stream.ReadLink(link);  // next
}

void EffectState::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    // The owner is stored as a plain pointer, while the next effect goes into a counted one; this
    // order must match Load and Save.
    m_owner = stream.Resolve<Spatial>(link);
    stream.LinkOwned(link, m_next, *this);
}

// The owner link is plain, so it may only name the node whose chain holds this effect: that node
// clears it when it goes. A stream can name any node, which could be freed first.
void EffectState::AfterLink()
{
    if (m_owner && !m_owner->HasEffectState(this)) m_owner = nullptr;
}

bool EffectState::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    // The owner is registered although it is not owned, because Save writes a link to it.
    if (m_owner) m_owner->Register(stream);
    stream.RegisterRef(m_next);
    return true;
}

void EffectState::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.WriteLink(m_owner);
    stream.WriteLink(m_next);
}

// The 8 bytes cover the two links Save adds; another link in the record must be counted here too.
std::int32_t EffectState::GetDiskUsed() const { return Object::GetDiskUsed() + 8; }

std::int32_t EffectState::GetMemoryUsed() const { return MemoryAs<EffectState>(); }

std::unique_ptr<StringTree> EffectState::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<EffectState>(*this);
    auto tree = std::make_unique<StringTree>(1, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

Object* EffectState::GetObjectByName(const char* name)
{
    // The first match wins: this effect, then its owner, then the rest of the chain.
    if (Object* found = Object::GetObjectByName(name)) return found;
    if (m_owner)
        if (Object* found = m_owner->GetObjectByName(name)) return found;
    return m_next ? m_next->GetObjectByName(name) : nullptr;
}

void EffectState::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    Object::GetAllObjectsByName(name, found);
    if (m_owner) m_owner->GetAllObjectsByName(name, found);
    if (m_next) m_next->GetAllObjectsByName(name, found);
}

void EffectState::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Object::VisitOwned(visit);
    // The owner is left out, since this effect holds no reference to it.
    if (m_next) visit(m_next.Get());
}

bool EffectState::UpdateTime(float time)
{
    UpdateControllers(*this, time);
    return true;
}

}  // namespace Vesk
