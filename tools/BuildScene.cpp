// Builds the show's 3D scenes in code (the parts in tools/scene/) and writes each named one as a
// scene file into the folder.
//   build_scene <folder> <scene file>...
#include "binding/BindingFactories.h"
#include "binding/SceneFile.h"
#include "engine/core/Stream.h"
#include "tools/scene/ScenePart.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: build_scene <folder> <scene file>...\n");
        return 1;
    }
    Vesk::RegisterBindingFactories();
    for (int i = 2; i < argc; ++i) {
        const show::Scene* scene = show::FindScene(argv[i]);
        if (!scene) {
            std::fprintf(stderr, "build_scene: no scene is made for %s\n", argv[i]);
            return 1;
        }
        Vesk::Stream stream;
        stream.Insert(show::BuildScene(*scene).Get());
        const std::string path = std::string(argv[1]) + "/" + argv[i];
        if (!Vesk::WriteSceneFile(stream, path.c_str())) {
            std::fprintf(stderr, "build_scene: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
