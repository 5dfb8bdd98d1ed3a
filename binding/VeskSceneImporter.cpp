/*
 * Brings a Vesk scene into a document by two paths that fill the same members. load_file parses a
 * scene stream, hangs its first object below a new root and lets a second stream expose the
 * controller parameters into the registry; load rebuilds root and registry from the chunks that
 * save wrote. Both keep a render context in scope while the streams work, and a completed run of
 * either ends by gathering the cameras. Those are raw pointers into the tree under m_root, so
 * GatherCameras must run again whenever the root changes.
 */
#include "binding/VeskSceneImporter.h"

#include "binding/BindingFactories.h"
#include "binding/ModuleTimeBase.h"
#include "binding/TickGrid.h"
#include "engine/core/DudaRenderContext.h"
#include "engine/core/Stream.h"
#include "kit/core/ChunkLoop.h"
#include "kit/core/ChunkReaderC.h"
#include "kit/core/ChunkWriterC.h"
#include "kit/core/DeviceSetC.h"

#include <cstdio>
#include <functional>

namespace Vesk {

namespace {

// The order of the chunks matters on load: the states are applied to the root that the stream
// chunk has just built, and the registry is read after the parameters were exposed.
constexpr uint32_t CHUNK_INFO = 0x1000;
constexpr uint32_t CHUNK_STREAM = 0x2000;
constexpr uint32_t CHUNK_STATES = 0x3000;
constexpr uint32_t CHUNK_REGISTRY = 0x4000;
// Stamped on each chunk by save. A chunk with another version is passed over on load without an
// error.
constexpr uint32_t VERSION = 104;

// A chunk loop that ran to its end reports IO_END and a plain read reports IO_OK, so both count as
// success.
bool Succeeded(std::int64_t status) { return status == IO_OK || status == IO_END; }

// Every spatial in a child slot below the root, depth first in slot order; the root itself is
// not visited. Iterative, so a deep scene cannot exhaust the stack.
void VisitBelow(Node& root, const std::function<void(Spatial&)>& visit)
{
    // Each entry holds a node and the slot to look at next. For a root with children A and C,
    // where A holds B, the visits are A, B, C.
    std::vector<std::pair<Node*, std::int32_t>> path{{&root, 0}};
    while (!path.empty()) {
        auto& [node, next] = path.back();
        if (next >= node->GetQuantity()) {
            path.pop_back();
            continue;
        }
        // The slot number must advance before the push below: growing the path can move its
        // entries, after which node and next no longer refer to anything.
        Pointer<Spatial> child = node->GetChild(next++);
        if (!child) continue;
        visit(*child);
        if (Node* inner = As<Node>(child.Get())) path.emplace_back(inner, 0);
    }
}

// The scene up to time 0 (import) or the frame's time: world transforms, then bounds upwards.
void BringToTime(Spatial& root, float seconds)
{
    // Bounds are computed from world transforms, so the transforms come first.
    root.UpdateWorldTransform(seconds);
    root.UpdateWorldBound();
    // Ancestors enclose this subtree, so their bounds must follow. The fresh root of an import has
    // no parent and skips this.
    if (Spatial* parent = root.GetParent()) {
        parent->UpdateWorldBound();
        parent->PropagateBoundToRoot();
    }
}

}  // namespace

VeskSceneImporter::~VeskSceneImporter() = default;

void VeskSceneImporter::restore(EditableC* other)
{
    // The cast gives null both for a null argument and for an object of another class. Scene,
    // cameras and registry are left as they are.
    auto* source = dynamic_cast<VeskSceneImporter*>(other);
    if (!source || source == this) return;
    m_fileName = source->m_fileName;
    m_references = source->m_references;
    m_frameRate = source->m_frameRate;
    m_secondFrame = source->m_secondFrame;
    m_firstFrame = source->m_firstFrame;
    m_lastFrame = source->m_lastFrame;
}

bool VeskSceneImporter::load_file(const char* path, ImportInterfaceC* lookup)
{
    m_fileName = path ? path : "";
    RegisterBindingFactories();
    Stream file;
    if (!path || !file.LoadFromFile(path)) return false;
    Spatial* scene = file.GetObjectCount() > 0 ? As<Spatial>(file.GetObjectAt(0)) : nullptr;
    // Up to here only m_fileName has changed among the members, so a failed import keeps the
    // former root and cameras.
    if (!scene) return false;

    // The extra root gives the depth state a place above the whole scene. It also puts the scene's
    // own top object below the root, where the camera walk can reach it.
    m_root = new Node(1, 1);
    m_root->SetName("Scene");
    m_root->AttachChild(scene);
    m_depth = new ZBufferState;
    m_depth->SetName("Scene.ZBufferState");
    m_depth->enabled = 1;
    m_depth->writable = 1;
    m_depth->compare = CF_LEQUAL;
    m_root->SetRenderState(m_depth.Get());

    {
        // A second stream is filled from the new root, so it covers the wrapper node as well as
        // the objects read from the file.
        Stream stream;
        stream.Insert(m_root.Get());
        DudaRenderContext context;
        context.SetForFileLoading(lookup, &ModuleTimeBase());
        // With the registry in the context, ExposeParams has somewhere to enter the parameters;
        // InitDudaStates runs before it so the objects' states exist by then.
        context.registry = &m_registry;
        RenderContextScope scope(context);
        stream.InitDudaStates(&context);
        stream.ExposeParams(&context);
    }
    BringToTime(*m_root, 0.0f);
    Spatial::PropagateRenderStates(nullptr, *m_root);
    return GatherCameras();
}

uint32_t VeskSceneImporter::save(ChunkWriterC* w)
{
    DudaRenderContext context;
    context.SetForSaving();
    RenderContextScope scope(context);

    // Codes are OR-ed together and writing goes on after an error, so the result tells failure
    // from success but may mix several codes.
    uint32_t status = w->begin_chunk(CHUNK_INFO, VERSION);
    // Cut to 255 characters because load reads the name into a buffer of 256, terminator included.
    status |= w->write_str(m_fileName.substr(0, FILE_NAME_LIMIT).c_str());
    for (int32_t value : {m_frameRate, m_secondFrame, m_firstFrame, m_lastFrame}) status |= w->write_i32(value);
    status |= w->end_chunk();

    Stream stream;
    if (m_root) stream.Insert(m_root.Get());
    std::vector<std::uint8_t> bytes;
    // The bytes are made before the chunk is opened, so this early return leaves no chunk open.
    if (!stream.SaveToMemory(bytes)) return SAVE_FAILED;
    status |= w->begin_chunk(CHUNK_STREAM, VERSION);
    status |= w->write_i32(static_cast<int32_t>(bytes.size()));
    status |= w->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    status |= w->end_chunk();

    status |= w->begin_chunk(CHUNK_STATES, VERSION);
    status |= static_cast<uint32_t>(stream.SaveDudaStates(*w));
    status |= w->end_chunk();

    status |= w->begin_chunk(CHUNK_REGISTRY, VERSION);
    status |= m_registry.Save(*w);
    return status | w->end_chunk();
}

uint32_t VeskSceneImporter::LoadStreamBytes(ChunkReaderC& reader)
{
    int32_t count = 0;
    uint32_t status = reader.read_i32(count);
    if (status != IO_OK) return status;
    // The count comes from the document, so it is held against the chunk size before memory is
    // allocated for it.
    if (count < 0 || static_cast<uint32_t>(count) > reader.get_chunk_size()) return IO_ERROR;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    status = count > 0 ? reader.read(bytes.data(), static_cast<uint32_t>(count)) : IO_OK;
    if (status != IO_OK) return status;
    RegisterBindingFactories();
    Stream stream;
    stream.LoadFromMemory(0, count, bytes.data());
    Object* first = stream.GetObjectCount() > 0 ? stream.GetObjectAt(0) : nullptr;
    // save inserts the root first, so it is the first object here. Without objects, or with a
    // first object that is no Node, the root becomes null and the status stays IO_OK.
    m_root = first ? static_cast<Node*>(first->CastTo(Node::TYPE)) : nullptr;
    return status;
}

uint32_t VeskSceneImporter::load(ChunkReaderC* reader)
{
    m_root = nullptr;
    m_cameras.clear();
    m_registry.Clear();
    DudaRenderContext context;
    context.SetForImporterLoading();
    RenderContextScope scope(context);

    // Set inside the callback and checked after the loop, since the loop's own return value is not
    // used.
    uint32_t failure = IO_OK;
    read_chunks(reader, [&](uint32_t id, uint32_t version) -> uint32_t {
        if (version != VERSION) return IO_OK;
        uint32_t status = IO_OK;
        switch (id) {
        case CHUNK_INFO: {
            char name[FILE_NAME_LIMIT + 1] = {};
            status = reader->read_str(name, sizeof name);
            if (status == IO_OK) m_fileName = name;
            // Reading stops at the first failure; the values after it keep what they held.
            for (int32_t* value : {&m_frameRate, &m_secondFrame, &m_firstFrame, &m_lastFrame})
                if (status == IO_OK) status = reader->read_i32(*value);
            break;
        }
        case CHUNK_STREAM: status = LoadStreamBytes(*reader); break;
        case CHUNK_STATES: {
            Stream stream;
            if (m_root) stream.Insert(m_root.Get());
            // The objects' chunk loop ends with 1 when every chunk was read; anything else failed.
            if (!Succeeded(stream.LoadDudaStates(*reader))) {
                failure = LOAD_FAILED;
                return failure;
            }
            // The registry is attached just for this call, so neither the state chunks before it
            // nor the registry chunk after it are read with the context pointing there.
            context.registry = &m_registry;
            stream.ExposeParams(&context);
            context.registry = nullptr;
            break;
        }
        case CHUNK_REGISTRY:
            if (m_registry.Load(*reader) != IO_OK) {
                failure = LOAD_FAILED;
                return failure;
            }
            break;
        default: break;
        }
        if (!Succeeded(status)) failure = status;
        return status;
    });
    if (failure != IO_OK) return failure;
    return GatherCameras() ? IO_OK : NO_CAMERAS;
}

bool VeskSceneImporter::GatherCameras()
{
    const Pointer<Node> root = m_root;
    // Cleared first, so a repeated call does not list cameras twice.
    m_cameras.clear();
    if (root) {
        VisitBelow(*root, [&](Spatial& s) {
            if (CameraNode* camera = As<CameraNode>(&s)) m_cameras.push_back(camera);
        });
    }
    return true;
}

CameraNode* VeskSceneImporter::GetCamera(int32_t i) const
{
    return i >= 0 && i < GetCameraCount() ? m_cameras[static_cast<std::size_t>(i)] : nullptr;
}

bool VeskSceneImporter::edit_settings(DeviceSetC* devices, TimeBaseC* timeBase)
{
    AdoptTimeBase(timeBase);
    if (!m_root || !devices || !devices->find_by_id(OPENGL_DEVICE_CLASS_ID)) return false;
    SetRenderContext(nullptr);
    return true;
}

void VeskSceneImporter::initialize(int32_t, DeviceSetC*, TimeBaseC* timeBase) { AdoptTimeBase(timeBase); }

int32_t VeskSceneImporter::get_reference_count()
{
    // Rebuilt on each call. get_reference indexes this list, so the count has to be asked for
    // first.
    m_references.clear();
    Stream stream;
    if (m_root) stream.Insert(m_root.Get());
    DudaRenderContext host;
    host.fileList = &m_references;
    stream.ExposeFileParams(&host);
    return static_cast<int32_t>(m_references.size());
}

FileHandleC* VeskSceneImporter::get_reference(int32_t i)
{
    return i >= 0 && static_cast<std::size_t>(i) < m_references.size() ? m_references[static_cast<std::size_t>(i)] : nullptr;
}

const char* VeskSceneImporter::get_info()
{
    int32_t nodes = 0;
    double disk = 0.0, memory = 0.0;
    if (m_root) {
        // Counts every spatial below the root, not just nodes: a root over one group with two
        // meshes gives 3.
        VisitBelow(*m_root, [&](Spatial&) { ++nodes; });
        Stream stream;
        stream.Insert(m_root.Get());
        disk = stream.GetDiskUsed() / 1024.0;
        memory = stream.GetMemoryUsed() / 1024.0;
    }
    char text[256];
    std::snprintf(text, sizeof text, "%d nodes | disk %.2fKB | mem %.2fKB", nodes, disk, memory);
    // Kept in a member because the caller gets a bare pointer, which holds until the next call.
    m_info = text;
    return m_info.c_str();
}

int32_t VeskSceneImporter::get_duration(TimeBaseC* timeBase)
{
    AdoptTimeBase(timeBase);
    if (m_frameRate == 0) return 0;
    // Converted before subtracting, so extreme frame numbers cannot overflow. Frames 10 to 110
    // give 100, the distance and not the number of frames.
    const double frames = static_cast<double>(m_lastFrame) - m_firstFrame;
    return TruncateTicks(ModuleTimeBase().to_ticks(frames, m_frameRate));
}

float VeskSceneImporter::get_start_value(TimeBaseC* timeBase)
{
    AdoptTimeBase(timeBase);
    // In frames, unlike the duration, which is in ticks.
    return static_cast<float>(m_firstFrame);
}

float VeskSceneImporter::get_end_value(TimeBaseC* timeBase)
{
    AdoptTimeBase(timeBase);
    return static_cast<float>(m_lastFrame);
}

void VeskSceneImporter::GetFrameInfo(int32_t& rate, int32_t& second, int32_t& first, int32_t& last) const
{
    rate = m_frameRate;
    second = m_secondFrame;
    first = m_firstFrame;
    last = m_lastFrame;
}

}  // namespace Vesk
