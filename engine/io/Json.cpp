#include "engine/io/Json.h"

#include "engine/core/Error.h"
#include "engine/io/JsonQuickParse.h"

#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace {

// Builds the document as nlohmann's own reader would, and keeps where it is, so a fault names the
// path in the document ("/objects/3/children/0/components/1/count") as well as the file.
class Reader : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit Reader(nlohmann::json& root) : root_(root) {}

    const std::string& fault() const { return fault_; }

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(std::move(v)); }
    bool binary(binary_t& v) override { return value(nlohmann::json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return open(nlohmann::json::object()); }
    bool start_array(std::size_t) override { return open(nlohmann::json::array()); }
    bool key(string_t& k) override {
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        // A number too large for a double (1e400) comes here too, as an out-of-range fault.
        fault_ = "not valid JSON at " + where() + ": " + e.what();
        return false;
    }

private:
    struct Open {
        nlohmann::json* value;
        std::string segment; // its name in its parent: a key or an index
    };

    // Where the next value goes, as a path from the document's root; a very deep one keeps its first
    // and last steps, which are the ones a reader can find.
    std::string where() const {
        std::vector<const std::string*> steps;
        for (const auto& o : stack_)
            if (!o.segment.empty()) steps.push_back(&o.segment);
        const std::string next = stack_.empty() ? "" : next_segment();
        if (!stack_.empty()) steps.push_back(&next);
        constexpr std::size_t kHead = 8, kTail = 3;
        std::string path;
        // Appending in steps: g++ 12 warns (-Wrestrict) on "literal + string" here.
        for (std::size_t i = 0; i < steps.size(); ++i) {
            if (steps.size() > kHead + kTail + 1 && i == kHead) {
                path += "/...";
                i = steps.size() - kTail;
            }
            path += '/';
            path += *steps[i];
        }
        return path.empty() ? "/" : path;
    }
    std::string next_segment() const {
        const nlohmann::json& top = *stack_.back().value;
        return top.is_array() ? std::to_string(top.size()) : key_;
    }
    nlohmann::json* place(nlohmann::json&& v) {
        if (stack_.empty()) {
            root_ = std::move(v);
            return &root_;
        }
        nlohmann::json& top = *stack_.back().value;
        if (top.is_array()) {
            top.push_back(std::move(v));
            return &top.back();
        }
        nlohmann::json& slot = top[key_];
        slot = std::move(v);
        return &slot;
    }
    bool value(nlohmann::json&& v) {
        place(std::move(v));
        return true;
    }
    bool open(nlohmann::json&& container) {
        if (static_cast<int>(stack_.size()) >= kMaxJsonDepth) {
            fault_ = "arrays and objects nest deeper than " + std::to_string(kMaxJsonDepth) + " levels at " +
                     where();
            return false;
        }
        std::string segment = stack_.empty() ? "" : next_segment();
        // A container is only written into while it is the innermost one, so this pointer holds.
        nlohmann::json* at = place(std::move(container));
        stack_.push_back({at, std::move(segment)});
        return true;
    }
    bool close() {
        stack_.pop_back();
        return true;
    }

    nlohmann::json& root_;
    std::vector<Open> stack_;
    std::string key_;
    std::string fault_;
};

nlohmann::json parse_checked_text(const std::string& text, const std::string& label) {
    nlohmann::json doc;
    // Nearly every file the game reads is well formed: the quick parser builds those, and only a
    // text it does not take is read again by the reader that can say where the fault is.
    if (detail::quick_parse_json(text, doc)) return doc;
    doc = nullptr;
    Reader reader(doc);
    if (!nlohmann::json::sax_parse(text, &reader)) {
        const std::string fault = reader.fault().empty() ? "not valid JSON" : reader.fault();
        throw EngineError(label + ": " + fault);
    }
    return doc;
}

} // namespace

// The whole file in one read where its size is known (a character at a time through a stream
// iterator cost as much as a third of parsing it).
std::string read_text_file(const std::filesystem::path& file) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in) throw EngineError(file.string() + ": cannot be read");
    std::string text;
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!ec && size < std::numeric_limits<std::size_t>::max() / 2)
        text.reserve(static_cast<std::size_t>(size));
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0)
        text.append(chunk, got);
    if (std::ferror(in.get())) throw EngineError(file.string() + ": cannot be read");
    return text;
}

nlohmann::json read_json_file(const std::filesystem::path& file) {
    return parse_checked_text(read_text_file(file), file.string());
}

nlohmann::json parse_json_text(const std::string& text, const std::string& label) {
    return parse_checked_text(text, label);
}

} // namespace engine
