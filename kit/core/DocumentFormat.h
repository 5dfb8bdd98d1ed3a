#pragma once

#include <cstdint>

// The top level of a document, shared by the writer and the player's loader.
constexpr char DOCUMENT_SIGNATURE[] = "VOVAV|DUZODUDA";
constexpr int32_t DOCUMENT_SIGNATURE_LENGTH = 14;

constexpr uint32_t DOCUMENT_CHUNK_FILE = 0x1000;
constexpr uint32_t DOCUMENT_CHUNK_COMPOSITION = 0x2000;
constexpr uint32_t DOCUMENT_CHUNK_MUSIC = 0x4000;
constexpr uint32_t DOCUMENT_CHUNK_DEVICE = 0x5000;

// Files of version 0x10001 start with flags and a value; newer top-level chunks are skipped.
constexpr uint32_t DOCUMENT_VERSION_FILE_WITH_FLAGS = 0x10001;
constexpr uint32_t DOCUMENT_VERSION_NEWEST = 0x10001;
constexpr int32_t DOCUMENT_FILE_FLAG_FOLDER = 1;
