/*
 * Finds, loads and checks the decoder module, then hands out new decoders from its function table.
 * Codecs runs the search once per process and the factories go through it, so the first call pays
 * for the loading. A factory gives an empty pointer when no module was accepted.
 */
#include "platform/media/CodecModule.h"

#include <unistd.h>

#include <climits>
#include <mutex>

#include "platform/base/SharedLibrary.h"

namespace {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return {};
  std::string path(buffer, static_cast<std::size_t>(length));
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const CodecModule* LoadModule() {
  std::vector<std::string> candidates;
  if (std::string folder = ExecutableFolder(); !folder.empty()) candidates.push_back(folder + "/qm_codecs.so");
#ifdef QM_CODECS_MODULE
  candidates.push_back(QM_CODECS_MODULE);
#endif
  for (const std::string& candidate : candidates) {
    void* handle = OpenLibraryForLife(candidate.c_str());
    if (!handle) continue;
    const CodecModule* (*entry)() = nullptr;
    const CodecModule* module = ResolveFunction(handle, "QmCodecModule", &entry) ? entry() : nullptr;
    // The version is checked before any of the table's functions is used; a module that does not
    // match is passed over for the next candidate.
    if (module && module->version == kCodecModuleVersion) return module;
  }
  return nullptr;
}

}  // namespace

const CodecModule* Codecs() {
  static std::once_flag once;
  static const CodecModule* module = nullptr;
  // A failed load is remembered too: the search is not tried again.
  std::call_once(once, [] { module = LoadModule(); });
  return module;
}

std::unique_ptr<AudioDecoderBackend> NewAudioDecoderBackend() {
  const CodecModule* module = Codecs();
  return std::unique_ptr<AudioDecoderBackend>(module ? module->newAudioDecoder() : nullptr);
}

std::unique_ptr<VideoDecoderBackend> NewVideoDecoderBackend() {
  const CodecModule* module = Codecs();
  return std::unique_ptr<VideoDecoderBackend>(module ? module->newVideoDecoder() : nullptr);
}

std::shared_ptr<MidiSourceBackend> NewMidiSource() {
  const CodecModule* module = Codecs();
  return std::shared_ptr<MidiSourceBackend>(module ? module->newMidiSource() : nullptr);
}
