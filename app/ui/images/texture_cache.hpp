#pragma once

// The response pictures on the GPU, by source id ("bytes://response-{tab}-{seq}"). Drawing
// asks for a picture every frame it shows it: the first ask starts its decoding on a blocking
// thread and reads as Loading; once decoded it is uploaded (on the UI thread, at the next ask)
// and reads as Ready with its texture; a picture that cannot be decoded reads as Failed with
// the reason. Drawing never decodes, never reads a file and never waits. A picture not asked
// for during `evict_after` gives its texture back.
//
// Threading: every member on the UI thread; the decoding runs where `run` puts it and hands
// its result back through a mailbox that outlives the cache if need be.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "app/model/prepared_body.hpp"
#include "app/ui/images/decode.hpp"

namespace tavelin::app::ui::images {

struct Texture {
    std::uintptr_t id = 0;  // the toolkit's texture id
    int width = 0;
    int height = 0;
    friend bool operator==(const Texture&, const Texture&) = default;
};

// Where textures come from: the OpenGL uploader in the window, a fake in tests.
class TextureProvider {
  public:
    virtual ~TextureProvider() = default;
    // None when the GPU would not take it.
    virtual std::optional<Texture> upload(const DecodedImage& image) = 0;
    virtual void release(const Texture& texture) = 0;
    virtual int max_texture_size() const = 0;
};

// Runs a job on a blocking thread.
using BlockingRunner = std::function<void(std::function<void()>)>;

struct CacheOptions {
    std::chrono::steady_clock::duration evict_after = std::chrono::seconds(30);
    std::uint64_t pixel_budget = ImageLimits{}.pixel_budget;
};

namespace look {
struct Loading {
    friend bool operator==(const Loading&, const Loading&) = default;
};
struct Ready {
    Texture texture;
    friend bool operator==(const Ready&, const Ready&) = default;
};
struct Failed {
    std::string reason;
    friend bool operator==(const Failed&, const Failed&) = default;
};
}  // namespace look
using Look = std::variant<look::Loading, look::Ready, look::Failed>;

class TextureCache {
  public:
    // `wake` asks for a frame when a decode finished; it may be called from any thread.
    TextureCache(TextureProvider& provider, BlockingRunner run, std::function<void()> wake,
                 CacheOptions options = {});
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Gives every texture back.
    ~TextureCache();

    Look get(std::string_view uri, const SharedBytes& bytes, std::chrono::steady_clock::time_point now);
    // Once per frame: gives back the textures of pictures not asked for lately.
    void evict(std::chrono::steady_clock::time_point now);

    std::size_t size() const noexcept { return entries_.size(); }
    // Pictures asked for whose decoding has not been taken in yet.
    std::size_t loading() const noexcept;
    std::size_t textures() const noexcept;

    struct Mailbox;

  private:
    struct Entry {
        std::uint64_t job = 0;
        Look look;
        std::chrono::steady_clock::time_point used;
    };
    void take_results();

    TextureProvider& provider_;
    BlockingRunner run_;
    CacheOptions options_;
    std::shared_ptr<Mailbox> mailbox_;
    std::unordered_map<std::string, Entry> entries_;
    std::uint64_t next_job_ = 1;
};

}  // namespace tavelin::app::ui::images
