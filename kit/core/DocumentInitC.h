#pragma once

class CompositionC;
class DeviceSetC;
class FileListC;

// What a starting graphics device gets to know of the document. It owns nothing.
class DocumentInitC
{
public:
    void set_composition(CompositionC* composition) { m_composition = composition; }
    void set_file_list(FileListC* file_list) { m_file_list = file_list; }
    void set_device_set(DeviceSetC* device_set) { m_device_set = device_set; }

    CompositionC* get_composition() const { return m_composition; }
    FileListC* get_file_list() const { return m_file_list; }
    DeviceSetC* get_device_set() const { return m_device_set; }

private:
    CompositionC* m_composition = nullptr;
    FileListC* m_file_list = nullptr;
    DeviceSetC* m_device_set = nullptr;
};
