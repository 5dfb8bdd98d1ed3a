#pragma once
// The importable through which a Vesk scene lives in a document. A scene-file import reads a
// ".vesk" stream, wraps its scene in a root node with a depth state and builds the Duzoduda
// parameters of its controllers; a document load rebuilds the same scene from the stream bytes
// and the objects' Duzoduda chunks kept in the importer's own chunks. It keeps the scene's camera
// nodes, which the player effect picks by index, and the registry of the exposed parameters.

#include "binding/ControllerRegistry.h"
#include "engine/core/CameraNode.h"
#include "engine/core/Node.h"
#include "engine/render/ValueStates.h"
#include "kit/core/ImportableC.h"

#include <string>
#include <vector>

namespace Vesk {

class VeskSceneImporter : public ImportableC {
public:
    static constexpr ClassKeyC CLASS_ID{0x7131F600, 0x848B4C00};
    static constexpr ClassKeyC PLAYER_CLASS_ID{0x0A492400, 0x53754F00};
    static constexpr std::size_t FILE_NAME_LIMIT = 255;
    // Results of load beyond the chunk reader's codes.
    static constexpr uint32_t SAVE_FAILED = 4;
    static constexpr uint32_t LOAD_FAILED = 5;
    static constexpr uint32_t NO_CAMERAS = 100;

    VeskSceneImporter() = default;
    ~VeskSceneImporter() override;

    PluginObjectC* create() override { return new VeskSceneImporter; }
    // Nothing is taken from the source.
    EditableC* create_from(EditableC*) override { return new VeskSceneImporter; }
    void copy(EditableC*) override {}
    // The file name, the referenced files and the frame values of the other importer.
    void restore(EditableC* other) override;
    // Chunks 0x1000 (name, frames), 0x2000 (stream bytes), 0x3000 (objects' chunks), 0x4000
    // (registry), all version 104.
    uint32_t save(ChunkWriterC* writer) override;
    // 0; 5 when the objects' chunks or the registry fail; another failing read's code; 100 when
    // the cameras cannot be gathered.
    uint32_t load(ChunkReaderC* reader) override;

    const char* get_file_name() override { return m_fileName.c_str(); }
    bool load_file(const char* path, ImportInterfaceC* lookup) override;
    // The scene-tree entry. The time base is taken; false without a scene or without the OpenGL
    // device in the set. Otherwise true: the view of the scene's SceneTreeModel would open here,
    // but its dialog template and pictures are not among the player's resources, so no window
    // is made; the render-context pointer is cleared.
    bool edit_settings(DeviceSetC* devices, TimeBaseC* timeBase) override;
    bool can_replace() override { return true; }
    void initialize(int32_t, DeviceSetC*, TimeBaseC* timeBase) override;
    int32_t get_reference_count() override;
    // Null for an index outside the list.
    FileHandleC* get_reference(int32_t i) override;
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return CLASS_ID; }
    const char* get_class_name() const override { return "Vesk Scene"; }
    // "<n> nodes | disk <k>KB | mem <k>KB".
    const char* get_info() override;
    // (last - first) frames at the frame rate, in ticks; 0 at a frame rate of 0.
    int32_t get_duration(TimeBaseC* timeBase) override;
    float get_start_value(TimeBaseC* timeBase) override;
    float get_end_value(TimeBaseC* timeBase) override;
    ClassKeyC get_default_effect() override { return PLAYER_CLASS_ID; }

    void GetFrameInfo(int32_t& rate, int32_t& second, int32_t& first, int32_t& last) const;
    // Camera nodes below the root, depth first in child order; true.
    bool GatherCameras();
    const Pointer<Node>& GetSceneRoot() const { return m_root; }
    int32_t GetCameraCount() const { return static_cast<int32_t>(m_cameras.size()); }
    // Null for an index outside the list.
    CameraNode* GetCamera(int32_t i) const;
    ControllerRegistry& GetRegistry() { return m_registry; }

private:
    uint32_t LoadStreamBytes(ChunkReaderC& reader);

    std::string m_fileName;
    std::vector<FileHandleC*> m_references;
    int32_t m_frameRate = 0;
    int32_t m_secondFrame = 0;
    int32_t m_firstFrame = 0;
    int32_t m_lastFrame = 0;
    Pointer<Node> m_root;
    Pointer<ZBufferState> m_depth;
    std::vector<CameraNode*> m_cameras;
    ControllerRegistry m_registry;
    std::string m_info;
};

}  // namespace Vesk
