/*
 * Maps application time into a controller's own range and carries the controller chain through
 * streaming. Load reads the fields and two links, Link then turns these into a plain pointer and a
 * counted one, and DropUnlistedBackLinks relies on both being resolved. Name searches and updates
 * walk the same chain.
 */
#include "engine/core/Controller.h"

#include "engine/core/Formatters.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"

#include <unordered_set>
#include <cmath>

namespace Vesk {

constinit const TypeRecord Controller::TYPE("Controller", &Object::TYPE);

Controller::~Controller() = default;

void Controller::Load(Stream& stream, StreamLink& link)
{
    Object::Load(stream, link);
    stream.Read(m_repeatType);
    stream.Read(m_minTime);
    stream.Read(m_maxTime);
    stream.Read(m_phase);
    stream.Read(m_frequency);
    stream.ReadLink(link);  // controlled object
    stream.ReadLink(link);  // next controller
}

// Consumes the links in the order Load read them and Save writes them: controlled object, then
// next. The three must change together.
void Controller::Link(Stream& stream, StreamLink& link)
{
    Object::Link(stream, link);
    m_object = stream.Resolve<Object>(link);
    stream.LinkOwned(link, m_next, *this);
}

// First collects the controllers whose back link names an object that lists them, then nulls the
// back link of every other loaded controller. One listed by A alone but pointing at B loses its
// link, since B would not clear it on going and the pointer would dangle.
void Controller::DropUnlistedBackLinks(const std::vector<Object*>& loaded)
{
    // One walk per list; the loader refuses links that would close a cycle, so every walk ends.
    std::unordered_set<const Controller*> listed;
    for (Object* object : loaded)
        for (Controller* c = object->GetControllers(); c; c = c->GetNext())
            if (c->m_object == object) listed.insert(c);
    for (Object* object : loaded)
        if (Controller* c = As<Controller>(object); c && c->m_object && !listed.count(c)) c->m_object = nullptr;
}

bool Controller::Register(Stream& stream)
{
    if (!Object::Register(stream)) return false;
    if (m_object) m_object->Register(stream);
    stream.RegisterRef(m_next);
    return true;
}

void Controller::Save(Stream& stream) const
{
    Object::Save(stream);
    stream.Write(m_repeatType);
    stream.Write(m_minTime);
    stream.Write(m_maxTime);
    stream.Write(m_phase);
    stream.Write(m_frequency);
    stream.WriteLink(m_object);
    stream.WriteLink(m_next);
}

float Controller::GetControlTime(float applicationTime) const
{
    const float t = applicationTime * m_frequency + m_phase;
    if (m_repeatType == RT_CLAMP) {
        if (t < m_minTime) return m_minTime;
        return t > m_maxTime ? m_maxTime : t;
    }
    const float range = m_maxTime - m_minTime;
    // Written as a negation so that a NaN range is caught along with an empty or reversed one,
    // before the division.
    if (!(range > 0.0f)) return m_minTime;
    // For a range of 2 to 6 and t = 9, m = 1.75, k = 1 and f = 0.75: wrapping gives 5, cycling
    // runs backwards on the odd pass and gives 3. Floor keeps f non-negative below the range too:
    // t = 1 gives k = -1, f = 0.75 and the same results.
    const float m = (t - m_minTime) / range;
    const float k = std::floor(m);
    const float f = m - k;
    if (m_repeatType == RT_WRAP) return m_minTime + f * range;
    // The parity is taken on the float: k may lie far outside any integer type.
    const bool odd = std::fmod(k, 2.0f) != 0.0f;
    return odd ? m_maxTime - f * range : m_minTime + f * range;
}

// Along the chain in a loop: a chain can be far longer than the stack is deep.
Object* Controller::GetObjectByName(const char* name)
{
    // The qualified Object:: call bypasses the override; a virtual call would make each controller
    // search the rest of the chain again.
    for (Controller* c = this; c; c = c->GetNext()) {
        if (Object* found = c->Object::GetObjectByName(name)) return found;
        if (c->m_object)
            if (Object* found = c->m_object->GetObjectByName(name)) return found;
    }
    return nullptr;
}

void Controller::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    for (Controller* c = this; c; c = c->GetNext()) {
        c->Object::GetAllObjectsByName(name, found);
        if (c->m_object) c->m_object->GetAllObjectsByName(name, found);
    }
}

// Five 4-byte values make 20 bytes; the two links account for the other 8.
std::int32_t Controller::GetDiskUsed() const { return Object::GetDiskUsed() + 28; }

std::int32_t Controller::GetMemoryUsed() const { return MemoryAs<Controller>(); }

void Controller::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    Object::VisitOwned(visit);
    if (m_next) visit(m_next.Get());
}

std::unique_ptr<StringTree> Controller::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Controller>(*this);
    auto tree = std::make_unique<StringTree>(5, 1, 1, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatFloat("min time =", m_minTime));
    tree->SetString(2, FormatFloat("max time =", m_maxTime));
    tree->SetString(3, FormatFloat("phase =", m_phase));
    tree->SetString(4, FormatFloat("frequency =", m_frequency));
    tree->SetChild(0, StringTree::Collapsed<Object>(*this));
    return tree;
}

void UpdateControllers(const Object& object, float time)
{
    for (Controller* c = object.GetControllers(); c; c = c->GetNext()) c->Update(time);
}

}  // namespace Vesk
