#pragma once

#include "kit/core/DocumentInitC.h"
#include "kit/core/PluginRegistryC.h"

#include <cstdint>
#include <string>

class ChunkReaderC;
class CompositionC;
class DeviceSetC;
class FileHandleC;
class FileListC;
class GraphicsDeviceC;
class TimeBaseC;
namespace PluginClass { class ClassDescC; }

// Receives the loaded fraction of the document, 0.0 to 1.0.
using ProgressCallback = void (*)(float fraction);

// Set by DemoPlayer::Init; the graphics device start reads it.
extern void* g_instance_handle;

// Drives the kit for the whole run: registers classes, loads the document, keeps the music clock
// and runs the show. It owns the device set, time base, composition, file list and registry.
class DemoPlayer
{
public:
    DemoPlayer();
    virtual ~DemoPlayer();

    DemoPlayer(const DemoPlayer&) = delete;
    DemoPlayer& operator=(const DemoPlayer&) = delete;

    // Set-up (DemoPlayer.cpp).
    void RegisterClassDesc(const PluginClass::ClassDescC* desc);
    void LoadPluginFolder(const char* folder);
    bool Init(void* instance, bool fullscreen);
    void SetResolution(int32_t width, int32_t height);
    void SetMusicData(const void* data, int32_t size);
    void SetProgressCallback(ProgressCallback callback);
    // Initialises every effect and every importable with reason, in document order.
    void InitEffects(int32_t reason);

    // Document loading (DemoPlayerLoad.cpp): 0 on success, else the failing code.
    int32_t LoadDocument(const char* path);
    int32_t LoadDocumentFromMemory(const void* bytes, int32_t size);
    int32_t ReadDocument(ChunkReaderC* reader);

    // Music and show clock (DemoPlayerMusic.cpp).
    bool InitMusic();
    void StartMusic();
    int32_t GetTime();
    void StopMusic();
    // Closes the stream and the audio library when they were opened; the end of Run calls it.
    void ShutdownMusic();

    // The show (DemoPlayerRun.cpp): 0 when it ended or was left, -1 when it could not start.
    int32_t Run();
    // Run's steps, for whoever drives the frames on a clock of its own. PrepareShow is false
    // without a document; StartDevices opens every graphics device and initialises the effects,
    // giving the device to draw with, or null (a device's box has been shown) when none started.
    // DrawFrame draws the show at `ticks` and leaves the frame unpresented; EndShow releases the
    // document and the devices.
    bool PrepareShow();
    GraphicsDeviceC* StartDevices();
    void DrawFrame(GraphicsDeviceC* device, int32_t ticks);
    void EndShow();
    // The show's ticks at `ms` milliseconds of its clock, at the composition's tempo.
    int32_t TicksAt(int32_t ms) const;

    DeviceSetC* GetDeviceSet() const { return m_device_set; }
    TimeBaseC* GetTimeBase() const { return m_time_base; }
    FileListC* GetFileList() const { return m_file_list; }
    CompositionC* GetComposition() const { return m_composition; }
    PluginRegistryC* GetRegistry() { return &m_registry; }
    bool IsFullscreen() const { return m_fullscreen; }
    const std::string& GetMusicFileName() const { return m_music_file_name; }
    DocumentInitC* GetDocumentInit() { return &m_document_init; }

private:
    void ReleaseDocument();
    int32_t FinishLoad(ChunkReaderC* reader, uint32_t open_result);
    uint32_t ReadFileChunk(ChunkReaderC* reader, PluginRegistryC* factory, uint32_t version, FileHandleC*& handle);

    DeviceSetC* m_device_set = nullptr;
    TimeBaseC* m_time_base = nullptr;
    FileListC* m_file_list = nullptr;
    CompositionC* m_composition = nullptr;
    PluginRegistryC m_registry;
    bool m_fullscreen = false;
    std::string m_music_file_name;
    DocumentInitC m_document_init;
    // The counter clock.
    int32_t m_start_tick = 0;
    int32_t m_start_time_ms = 0;
    double m_ticks_per_second = 0.0;
    // Not owned.
    const void* m_music_data = nullptr;
    int32_t m_music_size = 0;
    // 0 stands for the composition's layout size.
    int32_t m_fullscreen_width = 0;
    int32_t m_fullscreen_height = 0;
    ProgressCallback m_progress = nullptr;
};

// The high-resolution counter in milliseconds.
int32_t GetTimeMs();
// Formats into at most 255 characters for the debugger output.
void DebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
