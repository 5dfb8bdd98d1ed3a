/*
 * Lets image code run without a real document, importer or graphics device. FakeFiles owns the
 * importables it is given and hands out handles to them by name. A FakePicture reached through
 * such a handle keeps the arguments of its latest frame update and bind in public fields, where a
 * test reads them afterwards. FakeRegistry files parameters under named groups, and ContextInForce
 * installs a context that the test can go on filling while it is in force.
 */
#pragma once
// Stand-ins for the document side of images: an image importable that records how it is used, a
// file lookup that records what it was asked, and a render context in force for one scope.

#include "engine/core/DudaRenderContext.h"
#include "engine/core/ParamRegistry.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/ImageImportableC.h"
#include "kit/core/ImportInterfaceC.h"
#include "kit/core/TimeBaseC.h"

#include <memory>
#include <string>
#include <vector>

namespace Vesk::Fixture {

// Answers the size queries from its constructor arguments and counts the calls that update or bind
// it. The two ways of binding have separate counters, so a test can tell which one the image
// chose.
class FakePicture : public ImageImportableC {
public:
    // The pixel store has three zeroed bytes a pixel, so the default 4 x 2 picture holds 24.
    explicit FakePicture(ClassKeyC id = ClassKeyC(1, 2), std::int32_t width = 4, std::int32_t height = 2,
                         std::int32_t bpp = 24)
        : m_id(id), m_width(width), m_height(height), m_bpp(bpp), m_pixels(static_cast<std::size_t>(width * height * 3))
    {
    }
    PluginObjectC* create() override { return new FakePicture; }
    EditableC* create_from(EditableC*) override { return nullptr; }
    ClassKindC get_class_kind() const override { return CLASS_KIND_IMAGE_IMPORTABLE; }
    ClassKeyC get_class_id() const override { return m_id; }
    const char* get_class_name() const override { return "Fake Picture"; }
    int32_t get_width() override { return m_width; }
    int32_t get_height() override { return m_height; }
    int32_t get_bpp() override { return m_bpp; }
    uint8_t* get_data() override { return m_pixels.data(); }
    void update_frame(int32_t time, DeviceSetC* devices, TimeBaseC* timeBase) override
    {
        frameTime = time;
        frameDevices = devices;
        frameTimeBase = timeBase;
        ++updates;
    }
    void bind_texture(GraphicsDeviceC* device, uint32_t flags) override
    {
        boundDevice = device;
        bindFlags = flags;
        ++textureBinds;
    }
    // Reports a new texture through created on the first call and 0 on later ones, because
    // createdOnBind is cleared once it has been handed out. The result is a fixed 7.
    uint32_t bind(GraphicsDeviceC* device, uint8_t* created) override
    {
        boundDevice = device;
        *created = createdOnBind;
        createdOnBind = 0;
        ++binds;
        return 7;
    }

    // Starts at -1 so that a frame update at time 0 can be told from no update.
    int32_t frameTime = -1;
    DeviceSetC* frameDevices = nullptr;
    TimeBaseC* frameTimeBase = nullptr;
    GraphicsDeviceC* boundDevice = nullptr;
    uint32_t bindFlags = 0;
    uint8_t createdOnBind = 1;
    int updates = 0, binds = 0, textureBinds = 0;

private:
    ClassKeyC m_id;
    std::int32_t m_width, m_height, m_bpp;
    std::vector<std::uint8_t> m_pixels;
};

// Files by name; remembers every name it was asked for.
class FakeFiles : public ImportInterfaceC {
public:
    // Takes ownership of the importable. The handle's index is the number of handles before this
    // one, so the first gets 0 and the index also works as the argument of Handle.
    FileHandleC* Add(const char* name, ImportableC* importable)
    {
        m_importables.emplace_back(importable);
        m_handles.push_back(std::make_unique<FileHandleC>(importable, name, nullptr,
                                                          static_cast<int32_t>(m_handles.size())));
        m_handles.back()->set_name(name);
        return m_handles.back().get();
    }
    // The name must not be null, since a string is made from it. The request is recorded before
    // the search, so failed lookups show up in asked too. With duplicate names the handle added
    // first wins, and the class key plays no part.
    FileHandleC* find_file(const char* name, ClassKindC kind, ClassKeyC) override
    {
        asked.push_back(name);
        lastKind = kind;
        for (auto& h : m_handles)
            if (std::string(h->get_name()) == name) return h.get();
        return nullptr;
    }
    // Does no range check: i must be below the number of files added.
    FileHandleC* Handle(std::size_t i) const { return m_handles[i].get(); }

    std::vector<std::string> asked;
    ClassKindC lastKind = 0;

private:
    std::vector<std::unique_ptr<ImportableC>> m_importables;
    // Declared after the importables, so the handles are destroyed before the objects they were
    // made with.
    std::vector<std::unique_ptr<FileHandleC>> m_handles;
};

// Named groups keyed 1000 on, in the order their names first come, each listing what it was given.
class FakeRegistry : public ParamRegistry {
public:
    // A known name gives its old key again, and a null name counts as "?". names and params grow
    // together, so one position serves both.
    std::int32_t FindOrAddNamedGroup(const char* name) override
    {
        const std::string wanted = name ? name : "?";
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == wanted) return 1000 + static_cast<std::int32_t>(i);
        names.push_back(wanted);
        params.emplace_back();
        // The size already includes the new name: the first group gives 999 + 1 = 1000, the same
        // key the loop above finds for it later.
        return 999 + static_cast<std::int32_t>(names.size());
    }
    // Returns the parameter's position in its group, or -1 for a null parameter or a key without a
    // group. Parameters are listed, not owned, and a repeated one is listed again.
    std::int32_t AddParam(std::int32_t key, ParamC* param) override
    {
        const std::size_t group = static_cast<std::size_t>(key - 1000);
        // A key below 1000 wraps to a huge group number in the cast, so it is refused by the key
        // itself.
        if (key < 1000 || group >= params.size() || !param) return -1;
        params[group].push_back(param);
        return static_cast<std::int32_t>(params[group].size()) - 1;
    }

    std::vector<std::string> names;
    std::vector<std::vector<ParamC*>> params;
};

// A render context set up and in force while the object lives.
struct ContextInForce {
    ContextInForce() { SetRenderContext(&context); }
    // Leaves no context in force instead of bringing back an earlier one, so objects of this type
    // must not be nested.
    ~ContextInForce() { SetRenderContext(nullptr); }
    DudaRenderContext context;
};

}  // namespace Vesk::Fixture
