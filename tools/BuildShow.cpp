// Builds the show's document from its description (content/show.txt) with the kit's document
// writer. The effects come from the stock modules, loaded here as the player loads them, from
// the scene plug-in, whose scene files (made by build_scene) lie next to the document, and from
// the 2D effects, whose pictures (made by make_show_pictures) lie there too.
//   build_show <show.txt> <demo.dmo> <module.so>...
#include "kit/core/ClassDescC.h"
#include "kit/core/ColorParamC.h"
#include "kit/core/CompositionC.h"
#include "kit/core/DeviceDriverC.h"
#include "kit/core/DocumentWriterC.h"
#include "kit/core/EffectLayerC.h"
#include "kit/core/EffectPluginC.h"
#include "kit/core/FileHandleC.h"
#include "kit/core/FileListC.h"
#include "kit/core/ImportableC.h"
#include "kit/core/FloatParamC.h"
#include "kit/core/IntParamC.h"
#include "kit/core/KeyTrackC.h"
#include "kit/core/ParamGroupC.h"
#include "kit/core/Vector2ParamC.h"
#include "kit/core/PluginRegistryC.h"
#include "kit/gl/OpenGLDeviceDesc.h"
#include "binding/VeskPlayerDesc.h"
#include "binding/VeskSceneImporterDesc.h"
#include "plugins/JpgImporterDesc.h"
#include "plugins/PngImporterDesc.h"
#include "plugins/RotoBoxDesc.h"
#include "plugins/RotoSphereDesc.h"
#include "plugins/XImageDesc.h"
#include "platform/ModuleLoader.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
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
    // Kept loaded, and held where the leak checker still sees it at exit: the effects made from it
    // live until the end.
    static auto* loaded = new std::vector<platform::Module*>;
    loaded->push_back(module);
    auto count = platform::GetModuleFunction<GetClassDescCountFn>(module, "get_classdesc_count");
    auto get = platform::GetModuleFunction<GetClassDescFn>(module, "get_classdesc");
    if (!count || !get)
        return false;
    for (int32_t i = 0; i < count(); ++i)
        registry.add_internal_class(get(i));
    return true;
}

// By name, without regard to case; show.txt writes the spaces of a name as '_'.
const PluginClass::ClassDescC* FindEffect(const PluginRegistryC& registry, std::string name)
{
    std::replace(name.begin(), name.end(), '_', ' ');
    for (int32_t i = 0; i < registry.get_class_count(); ++i) {
        const PluginClass::ClassDescC* desc = registry.get_class(i);
        if (desc && desc->get_class_kind() == CLASS_KIND_EFFECT && strcasecmp(desc->get_name(), name.c_str()) == 0)
            return desc;
    }
    return nullptr;
}

// The effect's parameter of that name ('_' for a space; the first of that name in group order);
// "<group>#<id>" names a parameter by its group's name and its id instead. Null when none.
ParamC* FindParam(EffectPluginC& effect, std::string name)
{
    std::replace(name.begin(), name.end(), '_', ' ');
    const std::size_t hash = name.find('#');
    const std::string group_name = hash == std::string::npos ? "" : name.substr(0, hash);
    const int id = hash == std::string::npos ? -1 : std::atoi(name.c_str() + hash + 1);
    for (int32_t g = 0; g < effect.get_group_count(); ++g) {
        ParamGroupC* group = effect.get_group(g);
        if (group && hash != std::string::npos && group_name != group->get_name())
            continue;
        for (int32_t p = 0; group && p < group->get_param_count(); ++p) {
            ParamC* param = group->get_param(p);
            if (param && (hash == std::string::npos ? name == param->get_name() : param->get_id() == id))
                return param;
        }
    }
    return nullptr;
}

// The parameter's constant, from as many numbers as it has components.
bool SetParam(ParamC* param, const std::vector<float>& v)
{
    if (auto* f = dynamic_cast<FloatParamC*>(param); f && v.size() == 1)
        return f->set_val(0, v[0]), true;
    if (auto* i = dynamic_cast<IntParamC*>(param); i && v.size() == 1)
        return i->set_val(0, static_cast<int>(v[0])), true;
    if (auto* xy = dynamic_cast<Vector2ParamC*>(param); xy && v.size() == 2)
        return xy->set_val(0, {v[0], v[1]}), true;
    if (auto* c = dynamic_cast<ColorParamC*>(param); c && (v.size() == 3 || v.size() == 4))
        return c->set_val(0, {v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f}), true;
    return false;
}

// A linear key of the animatable parameter at the tick, from as many numbers as it has
// components; the parameter's keys then take the place of its constant.
bool AddKey(ParamC* param, int32_t tick, const std::vector<float>& v)
{
    if (!param || !(param->get_flags() & ParamC::FLAG_ANIMATABLE))
        return false;
    KeyTrackC* track = param->get_track();
    if (!track) {
        track = KeyTrackC::create_new(param->get_type());
        if (!track)
            return false;
        param->set_track(track);
    }
    const int components = track->get_component_count();
    // A colour may leave out its alpha.
    const bool colour = param->get_type() == ParamC::TYPE_COLOR;
    if (static_cast<int>(v.size()) != components && !(colour && static_cast<int>(v.size()) == 3))
        return false;
    float value[TrackKeyC::MAX_COMPONENTS] = {0, 0, 0, 1};
    std::copy(v.begin(), v.end(), value);
    TrackKeyC* key = track->add_key(tick);
    key->set_flags(TrackKeyC::FLAG_LINEAR);
    key->set_value(value);
    track->sort_keys();
    track->prepare();
    param->set_flags(param->get_flags() | ParamC::FLAG_ANIMATED);
    return true;
}

// A file next to the document, imported once by the importer of that class and kept in the
// document's file list.
FileHandleC* ImportFile(const std::filesystem::path& folder, const std::string& name,
                        const PluginClass::ClassDescC& importer, FileListC& files)
{
    for (int32_t i = 0; i < files.get_count(); ++i)
        if (name == files.get(i)->get_name())
            return files.get(i);
    auto* imported = dynamic_cast<ImportableC*>(importer.create());
    if (!imported || !imported->load_file((folder / name).c_str(), &files)) {
        delete imported;
        return nullptr;
    }
    FileHandleC* handle = files.add_file(imported, nullptr);
    handle->set_name(name.c_str());
    return handle;
}

// PNG pictures go to the PNG importer; JPEG and JPEG-2000 ones to the JPG importer.
const PluginClass::ClassDescC& PictureImporter(const std::string& name)
{
    const std::string ext = std::filesystem::path(name).extension().string();
    return strcasecmp(ext.c_str(), ".png") == 0 ? static_cast<const PluginClass::ClassDescC&>(PngImporterDesc)
                                                : JpgImporterDesc;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Fail("usage: build_show <show.txt> <demo.dmo> <module.so>...");
    PluginRegistryC registry;
    registry.add_internal_class(&Vesk::VeskSceneImporterDesc);
    registry.add_internal_class(&Vesk::VeskPlayerDesc);
    for (const PluginClass::ClassDescC* desc : std::initializer_list<const PluginClass::ClassDescC*>{
             &PngImporterDesc, &JpgImporterDesc, &RotoSphereDesc, &RotoBoxDesc, &XImageDesc})
        registry.add_internal_class(desc);
    for (int i = 3; i < argc; ++i)
        if (!LoadModule(argv[i], registry))
            return Fail(std::string("cannot load the module ") + argv[i] + ": " + platform::LastModuleError());

    std::ifstream description(argv[1]);
    if (!description)
        return Fail(std::string("cannot read ") + argv[1]);
    const std::filesystem::path folder = std::filesystem::path(argv[2]).parent_path();
    CompositionC composition;
    FileListC files;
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
        } else if (key == "picture") {
            std::string name, file;
            ok = static_cast<bool>(words >> name >> file);
            FileHandleC* picture = ok ? ImportFile(folder, file, PictureImporter(file), files) : nullptr;
            if (ok && !picture)
                return Fail("line " + std::to_string(number) + ": cannot import " + file);
            if (picture) // under the name the scenes' images ask for
                picture->set_name(name.c_str());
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
            // Spans, then "file <scene file>", "picture <picture file>", "param <name> <value>..."
            // and "key <name> <seconds> <value>..." in any order.
            std::vector<std::string> rest;
            for (std::string word; words >> word;)
                rest.push_back(word);
            std::size_t at = 0;
            int spans = 0;
            for (; at + 1 < rest.size() && std::isdigit(static_cast<unsigned char>(rest[at][0])); at += 2, ++spans) {
                const auto from = static_cast<int32_t>(std::lround(std::stod(rest[at]) * ticks_per_second));
                const auto to = static_cast<int32_t>(std::lround(std::stod(rest[at + 1]) * ticks_per_second));
                layer->get_segments()->add_segment(from, to);
                effect->get_segments()->add_segment(from, to);
            }
            ok = spans > 0;
            struct Key {
                ParamC* param;
                double seconds;
                std::vector<float> values;
            };
            std::vector<Key> keys;
            while (ok && at < rest.size()) {
                const std::string option = rest[at++];
                if ((option == "file" || option == "picture") && at < rest.size()) {
                    const std::string& name = rest[at++];
                    FileHandleC* file = ImportFile(
                        folder, name, option == "file" ? static_cast<const PluginClass::ClassDescC&>(Vesk::VeskSceneImporterDesc)
                                         : PictureImporter(name), files);
                    if (!file)
                        return Fail("line " + std::to_string(number) + ": cannot import " + name);
                    effect->set_default_file(0, file);
                    // A scene plays at its own time from its first span, so its keys count from
                    // the start of its layer.
                    if (option == "file")
                        effect->get_segments()->set_offset(static_cast<int32_t>(std::lround(std::stod(rest[0]) * ticks_per_second)));
                } else if ((option == "param" || option == "key") && at < rest.size()) {
                    ParamC* param = FindParam(*effect, rest[at++]);
                    std::vector<float> values;
                    for (; at < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[at][0])) || rest[at][0] == '-'); ++at)
                        values.push_back(std::stof(rest[at]));
                    if (option == "param") {
                        ok = param && SetParam(param, values);
                    } else if ((ok = param && values.size() > 1)) {
                        const double seconds = values.front();
                        values.erase(values.begin());
                        keys.push_back({param, seconds, std::move(values)});
                    }
                } else {
                    ok = false;
                }
            }
            // Key times are the show's; the effect counts its own from its offset.
            for (std::size_t k = 0; ok && k < keys.size(); ++k) {
                const auto tick = static_cast<int32_t>(std::lround(keys[k].seconds * ticks_per_second));
                ok = AddKey(keys[k].param, tick - effect->get_segments()->get_offset(), keys[k].values);
            }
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
    status |= writer.write_file_list(&files);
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
