#pragma once
// Type name -> the functions that create an object of that class. The stream creates objects
// through the load factory; abstract classes and classes never read from a stream get null ones.
//
// Engine classes are entered by RegisterEngineFactories (EngineFactories.cpp), which runs when the
// map is first used, so no entry depends on static-initialisation order or on the linker keeping
// an otherwise unreferenced object file. A new class adds one line there.

#include "engine/core/Stream.h"

#include <string_view>

namespace Vesk {

using LoadFactory = Object* (*)(Stream& stream);
using PlainFactory = Object* (*)();

struct FactoryEntry {
    LoadFactory load = nullptr;
    PlainFactory create = nullptr;
};

// Sets the entry of a type name (an existing entry is replaced).
void RegisterFactory(std::string_view typeName, LoadFactory load, PlainFactory create);
// The entry of a type name, null when the name has none.
const FactoryEntry* FindFactory(std::string_view typeName);
std::size_t GetFactoryCount();
void DestroyFactoryMap();

void RegisterEngineFactories();

// Creates a T, gives it its link and reads its record; the link holds it from then on.
template <class T>
Object* LoadObject(Stream& stream)
{
    T* object = new T;
    object->Load(stream, stream.CreateLink(object));
    return object;
}

template <class T>
Object* CreateObject()
{
    return new T;
}

// A class the stream can read.
template <class T>
void RegisterConcrete()
{
    RegisterFactory(T::TYPE.GetNameView(), &LoadObject<T>, nullptr);
}
// A class whose entry creates nothing.
template <class T>
void RegisterAbstract()
{
    RegisterFactory(T::TYPE.GetNameView(), nullptr, nullptr);
}
// A class the stream can read that can also be made with default values.
template <class T>
void RegisterCreatable()
{
    RegisterFactory(T::TYPE.GetNameView(), &LoadObject<T>, &CreateObject<T>);
}

}  // namespace Vesk
