// Builds the show's 3D scene in code (the parts in tools/scene/) and writes it as a scene file.
//   build_scene <show.vesk>
#include "binding/BindingFactories.h"
#include "binding/SceneFile.h"
#include "engine/core/Stream.h"
#include "tools/scene/ScenePart.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: build_scene <show.vesk>\n");
        return 1;
    }
    Vesk::RegisterBindingFactories();
    Vesk::Stream stream;
    stream.Insert(show::BuildScene().Get());
    if (!Vesk::WriteSceneFile(stream, argv[1])) {
        std::fprintf(stderr, "build_scene: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
