// Writes one hostile show into a folder: its description (show.txt, for build_show) and the
// pictures and scene files it plays. Each show holds one input that once cost the player
// unbounded time or memory, or a picture it once refused; hostile_table.sh builds and plays them.
//   hostile_show <folder> <case>      (hostile_show with no case lists the cases)
//   hostile_show swap <folder>        puts the hostile bytes in place of their stand-in's
// A picture the importer refuses cannot be imported into a document: the show imports a stand-in
// of the same length that decodes, and swap writes the hostile file's bytes over the stand-in's
// in the built document.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "binding/BindingFactories.h"
#include "binding/SceneFile.h"
#include "engine/core/Stream.h"
#include "engine/core/Spatial.h"
#include "engine/effects/EffectState.h"
#include "engine/effects/EffectStream.h"
#include "engine/effects/EffectTexDisplacement.h"
#include "tests/plugins/images/PictureFixtures.h"
#include "tools/scene/ScenePart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using fixtures::Bytes;

std::string g_folder;

bool Write(const std::string& name, const Bytes& bytes)
{
    std::ofstream out(g_folder + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out);
}

Bytes Read(const std::string& name)
{
    std::ifstream in(g_folder + "/" + name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

std::string StandInOf(const std::string& name)
{
    return "stand-in" + name.substr(name.rfind('.'));
}

// The hostile file and a stand-in: a small picture that decodes, padded to the same length.
bool WriteWithStandIn(const std::string& name, const Bytes& hostile, Bytes stand_in)
{
    if (stand_in.size() > hostile.size())
        return false;
    stand_in.resize(hostile.size(), 0);
    return Write(name, hostile) && Write(StandInOf(name), stand_in) && Write("hostile.name", Bytes(name.begin(), name.end()));
}

int Swap()
{
    const Bytes named = Read("hostile.name");
    const std::string name(named.begin(), named.end());
    if (name.empty())
        return 0; // nothing stands in
    const Bytes stand_in = Read(StandInOf(name)), hostile = Read(name);
    Bytes document = Read("demo.dmo");
    const auto at = std::search(document.begin(), document.end(), stand_in.begin(), stand_in.end());
    if (at == document.end() || stand_in.size() != hostile.size())
        return 1;
    std::copy(hostile.begin(), hostile.end(), at);
    return Write("demo.dmo", document) ? 0 : 1;
}

void Append(void* context, void* data, int size)
{
    auto* out = static_cast<Bytes*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

// A picture one can tell at a glance: a sky from blue to orange, a sun, hills, and a frame of
// white and red stripes at its edges, so a cut or a shift shows.
std::vector<uint8_t> Landscape(int width, int height)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float u = float(x) / width, v = float(y) / height;
            float r = 0.2f + 0.8f * v, g = 0.3f + 0.4f * v, b = 0.9f - 0.7f * v;
            const float dx = u - 0.7f, dy = (v - 0.35f) * height / width;
            if (dx * dx + dy * dy < 0.01f)
                r = 1.0f, g = 0.9f, b = 0.3f;
            if (v > 0.7f + 0.08f * std::sin(u * 12.0f))
                r = 0.15f, g = 0.5f + 0.2f * std::sin(u * 40.0f), b = 0.2f;
            const int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            if (edge < width / 40)
                r = 1.0f, g = b = (edge / (width / 200 + 1)) % 2 ? 1.0f : 0.1f;
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            p[0] = uint8_t(r * 255), p[1] = uint8_t(g * 255), p[2] = uint8_t(b * 255);
        }
    return rgb;
}

Bytes Jpeg(int width, int height)
{
    Bytes out;
    const std::vector<uint8_t> rgb = Landscape(width, height);
    stbi_write_jpg_to_func(Append, &out, width, height, 3, rgb.data(), 90);
    return out;
}

Bytes Png(int width, int height)
{
    Bytes out;
    const std::vector<uint8_t> rgb = Landscape(width, height);
    stbi_write_png_to_func(Append, &out, width, height, 3, rgb.data(), width * 3);
    return out;
}

// The show's effects scene with its flare stream's or its relief's counts set.
bool EffectsScene(const std::function<bool(Vesk::Object&)>& set)
{
    Vesk::RegisterBindingFactories();
    Vesk::Pointer<Vesk::Node> world = show::BuildScene(*show::FindScene("effects.vesk"));
    // The effects hang on their hosts' effect chains, which a search by name does not enter.
    std::vector<Vesk::Object*> hosts;
    for (const char* name : {"Flares", "Relief"})
        world->GetAllObjectsByName(name, hosts);
    int changed = 0;
    for (Vesk::Object* host : hosts)
        if (auto* spatial = dynamic_cast<Vesk::Spatial*>(host))
            for (Vesk::EffectState* e = spatial->GetEffectStates(); e; e = e->GetNext())
                changed += set(*e);
    if (changed == 0)
        return false;
    Vesk::Stream stream;
    stream.Insert(world.Get());
    return Vesk::WriteSceneFile(stream, (g_folder + "/hostile.vesk").c_str());
}

struct Case
{
    const char* name;
    const char* what;
    float seconds;
    std::string layer; // the show's one layer after "layer"
    std::function<bool()> make;
};

std::string DIrido(const char* picture, float scale, const char* more = "")
{
    char line[512];
    std::snprintf(line, sizeof line, "D-Irido 0 %%g picture %s param Position 320 240 param Scale %g %g%s", picture,
                  scale, scale, more);
    return line;
}

// D-Irido over the plain picture, blurred by copies x copies.
std::string Blurred(int copies)
{
    const std::string blur = " param Blur#0 1 param Blur#1 1 param Blur#7 1 param Blur#2 " + std::to_string(copies) +
                             " param Blur#8 " + std::to_string(copies);
    return DIrido("plain.png", 1.0f, blur.c_str());
}

bool Plain() { return Write("plain.png", Png(256, 256)); }

// The effects scene played in the middle of the frame.
const char* const kEffects =
    "Vesk_Player 0 %g file hostile.vesk param Position 320 240 param Scale 1.3333333 1 param Size 480 480";

// The effects scene with its flare stream of threads x flares.
std::function<bool()> Stream(std::int32_t threads, std::int32_t flares)
{
    return [=] {
        return EffectsScene([=](Vesk::Object& o) {
            auto* s = dynamic_cast<Vesk::EffectStream*>(&o);
            if (s)
                s->threads = threads, s->flares = flares;
            return s != nullptr;
        });
    };
}

// The effects scene with its relief of cells x cells.
std::function<bool()> Relief(std::int32_t cells)
{
    return [=] {
        return EffectsScene([=](Vesk::Object& o) {
            auto* r = dynamic_cast<Vesk::EffectTexDisplacement*>(&o);
            if (r)
                r->columns = r->rows = cells;
            return r != nullptr;
        });
    };
}

std::vector<Case> Cases()
{
    using namespace fixtures;
    return {
        {"baseline", "a plain 256 x 256 picture", 3, DIrido("plain.png", 1.5f), Plain},
        {"blur-9e6", "D-Irido, 3000 x 3000 blur copies", 3, Blurred(3000), Plain},
        {"blur-9e8", "D-Irido, 30000 x 30000 blur copies", 3, Blurred(30000), Plain},
        {"blur-cap", "D-Irido, 64 x 64 blur copies: the most drawn", 3, Blurred(64), Plain},
        {"flares-cap", "a flare stream of 16 x 16384 flares: the most built", 3, kEffects, Stream(16, 16384)},
        {"relief-cap", "a texture displacement of 512 x 512 cells: the most built (shown from 12 s)", 14, kEffects,
         Relief(512)},
        {"flares", "a flare stream of 16 x 10^8 flares", 3, kEffects, Stream(16, 100000000)},
        {"relief", "a texture displacement of 20000 x 20000 cells (shown from 12 s)", 14, kEffects, Relief(20000)},
        {"png-surplus", "a 2048 x 2048 PNG whose image data runs on for 2 GB of zeros", 3,
         DIrido("surplus.png", 0.2f),
         [] { return Write("surplus.png", WithSurplusImageData(Png(2048, 2048), size_t(2) << 30, false)); }},
        {"jpeg-scans", "a progressive 4096 x 4096 JPEG of 2090 scans", 3, DIrido("stand-in.jpg", 0.1f),
         [] { return WriteWithStandIn("scans.jpg", EncodeProgressiveJpeg(3, 10, 4096, 4096), Jpeg(64, 64)); }},
        {"j2k-tiles", "a code stream whose SIZ claims 16000 x 16000 in tiles of 63", 3, DIrido("stand-in.jp2", 1.0f),
         [] {
             const Bytes stream = EncodeJpeg2000(false, 3);
             Bytes hostile = WithSiz(stream, 16000, 16000, 63);
             hostile.resize(hostile.size() + 64, 0);
             return WriteWithStandIn("siz.jp2", hostile, stream);
         }},
        {"photo", "a 5000 x 3500 JPEG photo", 3, DIrido("photo.jpg", 0.12f),
         [] { return Write("photo.jpg", Jpeg(5000, 3500)); }},
        {"jpeg-4200", "a 4200 x 4200 JPEG", 3, DIrido("big.jpg", 0.1f), [] { return Write("big.jpg", Jpeg(4200, 4200)); }},
        {"png-20000", "a 20000 x 1000 PNG, wider than 16384", 3, DIrido("wide.png", 0.03f),
         [] { return Write("wide.png", Png(20000, 1000)); }},
        {"jpeg-truncated", "a 1600 x 1200 JPEG cut after 60 % of its bytes", 3, DIrido("cut.jpg", 0.35f),
         [] {
             Bytes whole = Jpeg(1600, 1200);
             whole.resize(whole.size() * 6 / 10);
             return Write("cut.jpg", whole);
         }},
    };
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "swap") == 0) {
        g_folder = argv[2];
        return Swap();
    }
    const std::vector<Case> cases = Cases();
    if (argc != 3) {
        for (const Case& c : cases)
            std::printf("%s\t%g\t%s\n", c.name, c.seconds, c.what);
        return argc == 1 ? 0 : 1;
    }
    g_folder = argv[1];
    for (const Case& c : cases) {
        if (std::strcmp(c.name, argv[2]) != 0)
            continue;
        if (!c.make()) {
            std::fprintf(stderr, "hostile_show: cannot write the files of %s\n", c.name);
            return 1;
        }
        std::ofstream show(g_folder + "/show.txt");
        char layer[512];
        std::snprintf(layer, sizeof layer, c.layer.c_str(), c.seconds);
        show << "size 640 480\ntempo 120 4 4\nlength " << c.seconds << "\nbackground 0.02 0.01 0.05\n"
             << "music music.mp3\nlayer " << layer << "\n";
        return show ? 0 : 1;
    }
    std::fprintf(stderr, "hostile_show: no case %s\n", argv[2]);
    return 1;
}
