/*
 * Carries out the lifetime, naming, parameter lookup and controller chain that engine objects
 * share, and the base step of the scene stream. When the last counted reference goes, ReleaseRef
 * calls Destroy, which deletes the object or queues it behind a deletion already running on the
 * thread. Load only queues link ids; Link later takes them in the same order, so Save must write
 * fields in the order Load reads them. Name and parameters sit in a Cold block made on first use,
 * so readers test for it first.
 */
#include "engine/core/Object.h"

#include "engine/core/Controller.h"
#include "engine/core/Formatters.h"
#include "engine/core/LinkChain.h"
#include "engine/core/Stream.h"
#include "engine/core/StringTree.h"
#include "engine/core/WeakPointer.h"

#include <cstring>

namespace Vesk {

constinit const TypeRecord Object::TYPE("Object", nullptr);

// Ids count up from 0 in construction order; a loaded object keeps its new id, not the saved one.
std::uint32_t Object::s_nextId = 0;
std::int32_t Object::s_liveCount = 0;

Object::Object() : m_id(s_nextId++) { ++s_liveCount; }

Object::~Object()
{
    // Someone else may still hold a controller; it must not keep pointing at a freed object.
    for (Controller* c = m_controllers.Get(); c; c = c->GetNext())
        if (c->GetObject() == this) c->SetObject(nullptr);
    // Released only after the loop, which still walks the chain through it.
    m_controllers = nullptr;
    ClearWeakPointersTo(this);
    --s_liveCount;
}

// Objects hold others by counted links, so one release can free a chain of any length. What a
// destructor frees waits in a list instead of being destroyed inside it, and the outermost release
// destroys the list one object after another: no recursion, however deep the graph.
void Object::Destroy(Object* object)
{
    // Non-null only while an outer Destroy runs on this thread. If A holds B and B holds C,
    // deleting A queues B, and deleting B from the loop queues C.
    thread_local std::vector<Object*>* pending = nullptr;
    if (pending) {
        pending->push_back(object);
        return;
    }
    std::vector<Object*> list;
    pending = &list;
    delete object;
    while (!list.empty()) {
        // Taken off the list before the delete, since that destructor may push more objects onto
        // it.
        Object* next = list.back();
        list.pop_back();
        delete next;
    }
    pending = nullptr;
}

void Object::Load(Stream& stream, StreamLink& link)
{
    std::uint32_t oldId = 0;
    stream.Read(oldId);
    // Filed under the saved id, so that links written with that id can find this object.
    stream.RecordLink(oldId, link);
    std::string name;
    stream.ReadString(name);
    if (!name.empty()) SetName(name.c_str());
    stream.Read(m_flag);
    stream.ReadLink(link);
}

void Object::Link(Stream& stream, StreamLink& link)
{
    stream.LinkOwned(link, m_controllers, *this);
}

bool Object::Register(Stream& stream)
{
    // On false the references are not followed, and derived overrides stop here too.
    if (!stream.RegisterObject(this)) return false;
    stream.RegisterRef(m_controllers);
    return true;
}

void Object::Save(Stream& stream) const
{
    stream.WriteString(GetType().GetNameView());
    stream.WriteLink(this);
    stream.WriteString(GetName());
    stream.Write(m_flag);
    stream.WriteLink(m_controllers);
}

std::int32_t Object::GetDiskUsed() const
{
    // A type name of 6 characters and a name of 2 give 17 + 6 + 2 = 25.
    return 17 + static_cast<std::int32_t>(GetType().GetNameView().size()) +
           (GetName() ? static_cast<std::int32_t>(m_cold->name->size()) : 0);
}

std::int32_t Object::GetMemoryUsed() const
{
    return static_cast<std::int32_t>(sizeof(Object)) + (GetName() ? static_cast<std::int32_t>(m_cold->name->size()) + 1 : 0);
}

std::unique_ptr<StringTree> Object::DumpFields(bool expand)
{
    if (!expand) return StringTree::Collapsed<Object>(*this);
    auto tree = std::make_unique<StringTree>(4, 1, m_controllers ? 1 : 0, 1);
    tree->SetString(0, FormatObjectLabel(TYPE, GetName()));
    tree->SetString(1, FormatPointer("this =", this));
    tree->SetString(2, FormatUnsigned("ID   =", m_id));
    tree->SetString(3, FormatUnsigned("refs =", static_cast<std::uint32_t>(m_refs)));
    if (m_controllers) {
        auto list = std::make_unique<StringTree>(1, 1, 0, 1);
        list->SetString(0, CopyString("Controllers"));
        int i = 0;
        for (Controller* c = m_controllers.Get(); c; c = c->GetNext()) list->SetChild(i++, c->DumpFields(false));
        tree->SetChild(0, std::move(list));
    }
    return tree;
}

bool Object::AddParam(std::int32_t id, void* address, std::uint32_t size)
{
    // The first registration of an id wins: a second returns false and leaves the old address. The
    // map does not own the member.
    return MakeCold().params.try_emplace(id, ParamSlot{address, size}).second;
}

std::int32_t Object::RemoveParam(std::int32_t id)
{
    return m_cold ? static_cast<std::int32_t>(m_cold->params.erase(id)) : 0;
}

// An unknown id gives size 0, which no type has, so the typed FindParam returns null for it.
ParamSlot Object::FindParam(std::int32_t id) const
{
    if (!m_cold) return {};
    auto it = m_cold->params.find(id);
    return it == m_cold->params.end() ? ParamSlot{} : it->second;
}

Object::Cold& Object::MakeCold()
{
    if (!m_cold) m_cold = std::make_unique<Cold>();
    return *m_cold;
}

std::int32_t Object::SaveDudaState(ChunkWriterC&) { return 0; }
std::int32_t Object::LoadDudaState(ChunkReaderC&) { return 0; }
std::int32_t Object::InitDudaState(DudaRenderContext*) { return 0; }
void Object::ExposeFileParams(DudaRenderContext*) {}
std::int32_t Object::ExposeParams(DudaRenderContext*) { return 0; }

Object* Object::GetObjectByName(const char* name)
{
    return name && GetName() && *m_cold->name == name ? this : nullptr;
}

void Object::GetAllObjectsByName(const char* name, std::vector<Object*>& found)
{
    if (Object::GetObjectByName(name)) found.push_back(this);  // this object alone, not what kinds search
}

void Object::VisitOwned(const std::function<void(const Object*)>& visit) const
{
    // The head alone is reported, because each later controller is held by the one before it.
    if (m_controllers) visit(m_controllers.Get());
}

void Object::SetName(const char* name)
{
    // Null removes the name but keeps the Cold block, whose parameters are still needed.
    if (name) MakeCold().name = name;
    else if (m_cold) m_cold->name.reset();
}


Controller* Object::GetDudaController(std::int32_t paramId) const
{
    // Attachment order decides when several controllers drive the same parameter: the earliest is
    // returned.
    for (Controller* c = m_controllers.Get(); c; c = c->GetNext()) {
        if (c->DrivesParam(paramId)) return c;
    }
    return nullptr;
}

bool Object::AttachController(Controller* controller)
{
    // A controller that already has an object is refused, so moving one means removing it there
    // first.
    return AppendLink(m_controllers, controller, this, &Controller::GetObject, &Controller::SetObject);
}

bool Object::RemoveController(Controller* controller)
{
    // The chain's reference is dropped, which destroys the controller unless someone else holds
    // it.
    return RemoveLink(m_controllers, controller, &Controller::SetObject);
}

}  // namespace Vesk
