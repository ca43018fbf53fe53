/*
 * Keeps one entry for each picture asked for and moves it from Loading to Ready or Failed. get
 * starts a decode for an unknown uri; the job leaves its result in the shared mailbox and calls
 * wake, and the next get or evict takes it in and uploads it. Only the mailbox is touched by the
 * decoding thread, so the entries need no lock.
 */
#include "app/ui/images/texture_cache.hpp"

#include <mutex>
#include <utility>
#include <vector>

namespace tavelin::app::ui::images {

// Held by the cache and by each running job through a shared_ptr, so a job that ends after the
// cache is gone still has a place to write to.
struct TextureCache::Mailbox {
    struct Result {
        std::string uri;
        std::uint64_t job = 0;
        std::expected<DecodedImage, DecodeError> image;
    };
    std::mutex lock;
    std::vector<Result> done;  // guarded by lock
    // Set in the constructor before a job can exist and not changed afterwards, so jobs read it
    // without the lock.
    std::function<void()> wake;
};

TextureCache::TextureCache(TextureProvider& provider, BlockingRunner run, std::function<void()> wake,
                           CacheOptions options)
    : provider_(provider), run_(std::move(run)), options_(options), mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->wake = std::move(wake);
}

// Uses the provider, which must therefore outlive the cache.
TextureCache::~TextureCache() {
    for (auto& [uri, entry] : entries_) {
        if (const auto* ready = std::get_if<look::Ready>(&entry.look)) provider_.release(ready->texture);
    }
}

std::size_t TextureCache::textures() const noexcept {
    std::size_t count = 0;
    for (const auto& [uri, entry] : entries_)
        count += std::holds_alternative<look::Ready>(entry.look) ? 1 : 0;
    return count;
}

std::size_t TextureCache::loading() const noexcept {
    std::size_t count = 0;
    for (const auto& [uri, entry] : entries_)
        count += std::holds_alternative<look::Loading>(entry.look) ? 1 : 0;
    return count;
}

void TextureCache::take_results() {
    std::vector<Mailbox::Result> done;
    {
        const std::lock_guard guard(mailbox_->lock);
        // Swapping empties the mailbox in a moment, so decoding threads do not wait for the lock
        // while textures upload.
        done.swap(mailbox_->done);
    }
    for (Mailbox::Result& result : done) {
        const auto found = entries_.find(result.uri);
        // Evicted meanwhile, or asked for again since: this decode is not wanted.
        if (found == entries_.end() || found->second.job != result.job) continue;
        Entry& entry = found->second;
        if (!result.image) {
            entry.look = look::Failed{std::string(result.image.error().message())};
        } else if (const std::optional<Texture> texture = provider_.upload(*result.image)) {
            entry.look = look::Ready{*texture};
        } else {
            entry.look = look::Failed{"the graphics card did not take the picture"};
        }
    }
}

Look TextureCache::get(std::string_view uri, const SharedBytes& bytes,
                       std::chrono::steady_clock::time_point now) {
    // Taken in first, so a decode that has finished shows in this very frame.
    take_results();
    const std::string key(uri);
    if (const auto found = entries_.find(key); found != entries_.end()) {
        found->second.used = now;
        return found->second.look;
    }
    // Tells two decodes of one uri apart. If job 1 is evicted while running and the uri is asked
    // for again as job 2, the late result of job 1 no longer matches the entry.
    const std::uint64_t job = next_job_++;
    Entry& entry = entries_[key];
    entry.job = job;
    entry.used = now;
    entry.look = look::Loading{};
    if (!run_) {
        entry.look = look::Failed{"pictures are not decoded here"};
        return entry.look;
    }
    // Asked for here because the provider belongs to the UI thread; the job gets the plain
    // numbers.
    const ImageLimits limits{provider_.max_texture_size(), options_.pixel_budget};
    // Captures no `this`, since the cache may be destroyed before the job runs.
    auto decode = [mailbox = mailbox_, key, job, bytes, limits] {
        // Stands as the result if decode_image throws, so the entry becomes Failed and does not
        // stay Loading.
        std::expected<DecodedImage, DecodeError> image =
            std::unexpected(DecodeError{DecodeError::Kind::TooLarge});
        try {
            image = decode_image(bytes.view(), limits);
        } catch (...) {
            // Out of memory for the pixels: the picture stays unshown, the program goes on.
        }
        {
            const std::lock_guard guard(mailbox->lock);
            mailbox->done.push_back(Mailbox::Result{key, job, std::move(image)});
        }
        // Called after the result is stored and the lock released, so the frame it asks for finds
        // the result.
        if (mailbox->wake) mailbox->wake();
    };
    run_(std::move(decode));
    return entry.look;
}

void TextureCache::evict(std::chrono::steady_clock::time_point now) {
    take_results();
    for (auto it = entries_.begin(); it != entries_.end();) {
        // With the default of 30 seconds, an entry last used 29 seconds ago stays and one at
        // exactly 30 goes. Loading and Failed entries go as well, so a failed picture is decoded
        // afresh when asked for after that.
        if (now - it->second.used < options_.evict_after) {
            ++it;
            continue;
        }
        if (const auto* ready = std::get_if<look::Ready>(&it->second.look)) provider_.release(ready->texture);
        it = entries_.erase(it);
    }
}

}  // namespace tavelin::app::ui::images
