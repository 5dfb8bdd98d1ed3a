// Builds the show's document from its description (content/show.txt) with the kit's document
// writer. The effects come from the stock modules, loaded here as the player loads them.
//   build_show <show.txt> <demo.dmo> <module.so>...
#include "kit/core/ClassDescC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/PluginRegistryC.h"
#include "kit/gl/OpenGLDeviceDesc.h"
#include "platform/ModuleLoader.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& text)
{
    std::fprintf(stderr, "build_show: %s\n", text.c_str());
    return 1;
}

bool LoadModule(const char* path, PluginRegistryC& registry)
{
    platform::Module* module = platform::LoadModuleFromPath(path);
    if (!module)
        return false;
    auto count = platform::GetModuleFunction<GetClassDescCountFn>(module, "get_classdesc_count");
    auto get = platform::GetModuleFunction<GetClassDescFn>(module, "get_classdesc");
    if (!count || !get)
        return false;
    for (int32_t i = 0; i < count(); ++i)
        registry.add_internal_class(get(i));
    return true; // kept loaded: the effects made from it live until the end
}

const PluginClass::ClassDescC* FindEffect(const PluginRegistryC& registry, const std::string& name)
{
    for (int32_t i = 0; i < registry.get_class_count(); ++i) {
        const PluginClass::ClassDescC* desc = registry.get_class(i);
        if (desc && desc->get_class_kind() == CLASS_KIND_EFFECT && strcasecmp(desc->get_name(), name.c_str()) == 0)
            return desc;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: build_show <show.txt> <demo.dmo> <module.so>...");
    PluginRegistryC registry;
    for (int i = 3; i < argc; ++i)
        if (!LoadModule(argv[i], registry))
            return Fail(std::string("cannot load the module ") + argv[i] + ": " + platform::LastModuleError());

    std::ifstream description(argv[1]);
    if (!description)
        return Fail(std::string("cannot read ") + argv[1]);
    CompositionC composition;
    std::string music;
    double ticks_per_second = 2048.0;
    std::string line;
    for (int number = 1; std::getline(description, line); ++number) {
        std::istringstream words(line);
        std::string key;
        if (!(words >> key) || key[0] == '#')
            continue;
        bool ok = true;
        if (key == "size") {
            int32_t w = 0, h = 0;
            ok = static_cast<bool>(words >> w >> h);
            composition.set_size(w, h);
        } else if (key == "tempo") {
            double bpm = 0;
            int32_t a = 0, b = 0;
            ok = static_cast<bool>(words >> bpm >> a >> b) && bpm > 0 && a > 0;
            composition.set_tempo(bpm, a, b);
            ticks_per_second = 256.0 * bpm * a / 60.0;
        } else if (key == "length") {
            double seconds = 0;
            ok = static_cast<bool>(words >> seconds) && seconds > 0;
            composition.set_length(static_cast<int32_t>(std::lround(seconds * ticks_per_second)));
        } else if (key == "background") {
            RgbaC colour{0, 0, 0, 1};
            ok = static_cast<bool>(words >> colour.r >> colour.g >> colour.b);
            composition.set_background(colour);
        } else if (key == "music") {
            ok = static_cast<bool>(words >> music);
        } else if (key == "layer") {
            std::string effect_name;
            ok = static_cast<bool>(words >> effect_name);
            const PluginClass::ClassDescC* desc = ok ? FindEffect(registry, effect_name) : nullptr;
            if (!desc)
                return Fail("line " + std::to_string(number) + ": no effect class \"" + effect_name + "\"");
            auto layer = std::make_unique<EffectLayerC>();
            layer->set_name(effect_name.c_str());
            auto* effect = static_cast<EffectPluginC*>(desc->create());
            if (!effect)
                return Fail("the effect \"" + effect_name + "\" cannot be made");
            effect->set_name(effect_name.c_str());
            double start = 0, end = 0;
            int spans = 0;
            while (words >> start >> end) {
                const auto from = static_cast<int32_t>(std::lround(start * ticks_per_second));
                const auto to = static_cast<int32_t>(std::lround(end * ticks_per_second));
                layer->get_segments()->add_segment(from, to);
                effect->get_segments()->add_segment(from, to);
                ++spans;
            }
            ok = spans > 0 && words.eof();
            layer->add_effect(effect);
            composition.add_layer(layer.release());
        } else {
            ok = false;
        }
        if (!ok)
            return Fail("line " + std::to_string(number) + " is not understood: " + line);
    }

    auto* device = dynamic_cast<DeviceDriverC*>(OpenGLDeviceDesc.create());
    DocumentWriterC writer;
    uint32_t status = writer.open(argv[2]);
    status |= writer.write_composition(&composition);
    if (!music.empty())
        status |= writer.write_music(music.c_str());
    status |= writer.write_device(OPENGL_DEVICE_CLASS_ID, OpenGLDeviceDesc.get_name(), device);
    status |= writer.close();
    if (device)
        device->release();
    if (status != 0)
        return Fail(std::string("cannot write ") + argv[2]);
    return 0;
}
