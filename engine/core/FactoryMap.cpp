/*
 * Keeps the table from type names to creating functions, built on first use and built again if
 * used after DestroyFactoryMap.
 */
#include "engine/core/FactoryMap.h"

#include <map>
#include <memory>
#include <string>

namespace Vesk {

namespace {

using Map = std::map<std::string, FactoryEntry, std::less<>>;
std::unique_ptr<Map> g_map;

Map& Instance()
{
    if (!g_map) {
        // The map must exist before registration starts: RegisterFactory comes back through
        // Instance and would otherwise recurse without end.
        g_map = std::make_unique<Map>();
        RegisterEngineFactories();
    }
    return *g_map;
}

}  // namespace

void RegisterFactory(std::string_view typeName, LoadFactory load, PlainFactory create)
{
    Instance().insert_or_assign(std::string(typeName), FactoryEntry{load, create});
}

const FactoryEntry* FindFactory(std::string_view typeName)
{
    Map& map = Instance();
    auto it = map.find(typeName);
    return it == map.end() ? nullptr : &it->second;
}

std::size_t GetFactoryCount() { return Instance().size(); }

void DestroyFactoryMap() { g_map.reset(); }

}  // namespace Vesk
