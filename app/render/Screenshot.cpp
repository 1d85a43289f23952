#include "app/render/Screenshot.h"

#include "engine/core/Error.h"

#include "app/render/Gl.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <system_error>
#include <unistd.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace app {

Screenshot Screenshot::capture(int width, int height) {
    if (width <= 0 || height <= 0)
        throw engine::EngineError("a screenshot needs a positive size, not " + std::to_string(width) + "x" +
                                  std::to_string(height));
    Screenshot shot;
    shot.width_ = width;
    shot.height_ = height;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(height));
    // Rows are packed without padding, so each fills exactly the width * 4 bytes reserved for it.
    // The setting stays in force afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    shot.rgba_.resize(bottom_up.size());
    // With a height of 3, picture row 0 comes from GL row 2 and row 2 from GL row 0.
    for (int y = 0; y < height; ++y)
        std::memcpy(shot.rgba_.data() + static_cast<std::size_t>(y) * row,
                    bottom_up.data() + static_cast<std::size_t>(height - 1 - y) * row, row);
    // The window's alpha is whatever blending left there; a picture of the screen is opaque.
    for (std::size_t i = 3; i < shot.rgba_.size(); i += 4)
        shot.rgba_[i] = 255;
    return shot;
}

std::array<std::uint8_t, 4> Screenshot::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw engine::EngineError("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                  ") is outside the " + std::to_string(width_) + "x" +
                                  std::to_string(height_) + " screenshot");
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4;
    return {rgba_[at], rgba_[at + 1], rgba_[at + 2], rgba_[at + 3]};
}

namespace {

[[noreturn]] void cannot_write(const std::filesystem::path& file, const std::string& why) {
    throw ScreenshotError("cannot write " + file.string() + ": " + why);
}

[[noreturn]] void cannot_write(const std::filesystem::path& file, int error) {
    cannot_write(file, std::generic_category().message(error));
}

// The whole of `bytes` to `fd`; the errno of the first failing write, or 0.
int write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::write(fd, bytes.data(), bytes.size());
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        // A write that took nothing would loop for ever; a full disk usually says so, but not always.
        if (wrote == 0) return ENOSPC;
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return 0;
}

// Closing is where a network or full file system may first report that the data did not go.
int write_and_close(int fd, std::string_view bytes, bool sync) {
    int error = write_all(fd, bytes);
    if (error == 0 && sync && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

void append_png(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
}

} // namespace

void Screenshot::save_png(const std::filesystem::path& file) const {
    if (rgba_.empty()) throw ScreenshotError("nothing to write to " + file.string());
    std::string png;
    if (stbi_write_png_to_func(append_png, &png, width_, height_, 4, rgba_.data(), width_ * 4) == 0)
        throw ScreenshotError("cannot encode the picture for " + file.string());

    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) cannot_write(file, "it is a folder");
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        // A device or a pipe is written as it is: renaming over it would replace the node itself.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) cannot_write(file, errno);
        if (const int error = write_and_close(fd, png, false)) cannot_write(file, error);
        return;
    }

    // The picture goes to a file of its own beside the target and replaces it only once all of it is
    // written, so a full disk or a failing write never leaves a cut-off PNG under the name. A link is
    // followed, so the file it points at is what gets replaced.
    std::filesystem::path target = file;
    if (std::filesystem::exists(status)) {
        target = std::filesystem::canonical(file, ec);
        if (ec) cannot_write(file, ec.value());
    }
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
        std::string name = ".";
        name += target.filename().string();
        name += '.';
        name += std::to_string(::getpid());
        name += '.';
        name += std::to_string(attempt);
        name += ".part";
        temporary = folder / name;
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0 && (errno != EEXIST || attempt == 99)) cannot_write(file, errno);
    }
    int error = write_and_close(fd, png, true);
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        cannot_write(file, error);
    }
}

} // namespace app
