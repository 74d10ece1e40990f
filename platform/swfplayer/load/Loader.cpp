#include "platform/swfplayer/load/Loader.h"

#include <algorithm>

#include "platform/ReadableFile.h"
#include "platform/swfplayer/load/LocalRules.h"

namespace swfplayer::load {

Loader::Loader(std::filesystem::path folder, Limits limits) : folder_(std::move(folder)), limits_(limits) {}

std::uint64_t Loader::Request(std::string_view url, bool nextTick) {
    if (waiting_.size() >= limits_.outstanding) return 0;
    const std::uint64_t id = nextId_++;
    waiting_.push_back(Waiting{id, std::string(url.substr(0, 4096)), tick_ + (nextTick ? 1 : 0)});
    return id;
}

void Loader::Cancel(std::uint64_t id) {
    std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
}

Loader::Result Loader::Read(const Waiting& w) const {
    Result r;
    r.id = w.id;
    const Resolved where = ResolveLocal(folder_, w.url);
    if (where.verdict != Verdict::Local) {
        r.why = where.why + ": " + w.url;
        return r;
    }
    r.path = where.path;
    r.url = where.url;
    platform::ReadableFile file;
    if (const int error = file.Open(where.path.string())) {
        r.why = "cannot open " + w.url + ": " + platform::OpenErrorText(error);
        return r;
    }
    if (file.Size() > limits_.fileBytes) {
        r.why = "larger than the player loads (" + std::to_string(limits_.fileBytes >> 20) + " MB): " + w.url;
        return r;
    }
    r.bytes.resize(static_cast<std::size_t>(file.Size()));
    if (file.ReadExactly(r.bytes.data(), r.bytes.size()) != 0) {
        r.bytes.clear();
        r.why = "cannot read " + w.url;
        return r;
    }
    r.ok = true;
    return r;
}

std::vector<Loader::Result> Loader::Tick() {
    std::vector<Result> done;
    while (std::optional<Result> r = Next()) done.push_back(std::move(*r));
    EndTick();
    return done;
}

std::optional<Loader::Result> Loader::Next() {
    if (bytesThisTick_ >= limits_.bytesPerTick) return std::nullopt;
    const auto due =
        std::find_if(waiting_.begin(), waiting_.end(), [this](const Waiting& w) { return w.due <= tick_; });
    if (due == waiting_.end()) return std::nullopt;
    Result r = Read(*due);
    waiting_.erase(due);
    bytesThisTick_ += r.bytes.size();
    return r;
}

void Loader::EndTick() {
    ++tick_;
    bytesThisTick_ = 0;
}

}  // namespace swfplayer::load
