// Requests are looked up by number through an index that the file builds when it is
// parsed. It must answer exactly as counting the blocks from the start does, in every
// shape of file, after every edit, and in copies of the file.

#include <gtest/gtest.h>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/httpfile/model.hpp"
#include "tests/core/httpfile/test_support.hpp"

namespace tavelin::httpfile {
namespace {

// The reference: the blocks that hold a request, found by walking the file from its start.
std::vector<const Block*> walked(const HttpFile& file) {
    std::vector<const Block*> out;
    for (const Block& block : file.blocks) {
        if (block.request) out.push_back(&block);
    }
    return out;
}

void expect_same_as_walk(const HttpFile& file) {
    const std::vector<const Block*> blocks = walked(file);
    ASSERT_EQ(file.request_count(), blocks.size());
    for (std::size_t n = 0; n < blocks.size(); ++n) {
        SCOPED_TRACE("request " + std::to_string(n));
        EXPECT_EQ(file.request(n), &*blocks[n]->request);
        const std::optional<RequestLabel> label = file.request_label(n);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->index, n);
        const std::optional<std::string> text = file.request_text(n);
        ASSERT_TRUE(text);
        EXPECT_TRUE(file.text.substr(file.block_start(*blocks[n])).starts_with(*text));
        EXPECT_EQ(file.resolve_request(RequestRef{"f.http", n, std::nullopt}), n);
    }
    for (const std::size_t past : {blocks.size(), blocks.size() + 1, std::size_t{1} << 40}) {
        EXPECT_EQ(file.request(past), nullptr);
        EXPECT_EQ(file.request_label(past), std::nullopt);
        EXPECT_EQ(file.request_text(past), std::nullopt);
        EXPECT_EQ(file.remove_request(past), std::nullopt);
    }
}

// Every third block holds no request; some blocks are bare separators.
std::string many_blocks(std::size_t count) {
    std::string text = "@host = example.test\n\n";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        if (i % 3 == 2) {
            text += i % 2 == 0 ? "###\n" : "### note " + n + "\n# nothing to send\n\n";
        } else {
            text += "### r" + n + "\n# @name r" + n + "\nGET http://{{host}}/" + n + "\n\n";
        }
    }
    return text;
}

struct Shape {
    const char* what;
    std::string text;
};

std::vector<Shape> shapes() {
    return {
        {"empty", ""},
        {"only a comment", "# nothing here\n"},
        {"only separators", "###\n###\n### titled\n###"},
        {"one request without a separator", "GET http://a\n"},
        {"variables first", "@v = 1\n\n###\nGET http://a\n\n###\nGET http://b"},
        {"requests between empty blocks",
         "GET http://a\n###\n###\n# c\n###\nPOST http://b\n\n{}\n\n###\n\n\n###\nGET http://c"},
        {"byte-order mark and CRLF", "\xEF\xBB\xBFGET http://a\r\n\r\n###\r\n###\r\nGET http://b\r\n"},
        {"a separator inside a body", "POST http://a\n\nline\n### not a body\nGET http://b\n"},
        {"many", many_blocks(300)},
    };
}

TEST(RequestIndex, GivesWhatAWalkGives) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.what);
        expect_same_as_walk(HttpFile::from_text(shape.text));
    }
}

// Every edit returns a new text; the file made from it must be indexed afresh, and its
// requests must be the old ones with the edit applied.
TEST(RequestIndex, AgreesAfterEveryEdit) {
    for (const Shape& shape : shapes()) {
        SCOPED_TRACE(shape.what);
        const HttpFile file = HttpFile::from_text(shape.text);
        const std::size_t count = file.request_count();
        // Every request of a small file; the first, a middle and the last of a large one.
        std::vector<std::size_t> picked;
        for (std::size_t n = 0; n < count; ++n) {
            if (count < 20 || n == 0 || n == count / 2 || n + 1 == count) picked.push_back(n);
        }

        const std::string added = "### added\nGET http://added\n";
        {
            SCOPED_TRACE("insert at the end");
            const HttpFile edited = HttpFile::from_text(file.insert_request_text(std::nullopt, added));
            expect_same_as_walk(edited);
            ASSERT_EQ(edited.request_count(), count + 1);
            EXPECT_EQ(edited.request(count)->url, "http://added");
        }
        for (const std::size_t n : picked) {
            SCOPED_TRACE("request " + std::to_string(n));
            {
                SCOPED_TRACE("insert after");
                const HttpFile edited = HttpFile::from_text(file.insert_request_text(n, added));
                expect_same_as_walk(edited);
                ASSERT_EQ(edited.request_count(), count + 1);
                EXPECT_EQ(edited.request(n + 1)->url, "http://added");
                EXPECT_TRUE(edited.request(n)->same_content(*file.request(n)));
            }
            {
                SCOPED_TRACE("remove");
                const HttpFile edited = HttpFile::from_text(*file.remove_request(n));
                expect_same_as_walk(edited);
                ASSERT_EQ(edited.request_count(), count - 1);
                for (std::size_t k = 0; k + 1 < count; ++k) {
                    EXPECT_TRUE(edited.request(k)->same_content(*file.request(k < n ? k : k + 1))) << k;
                }
            }
            {
                SCOPED_TRACE("replace with a comment: one request fewer");
                const HttpFile edited = HttpFile::from_text(*file.replace_request_text(n, "###\n# gone"));
                expect_same_as_walk(edited);
                EXPECT_EQ(edited.request_count(), count - 1);
            }
            {
                SCOPED_TRACE("update in place");
                Request changed = *file.request(n);
                changed.url = "http://updated/" + std::to_string(n);
                const HttpFile edited = HttpFile::from_text(*file.update_request(n, changed));
                expect_same_as_walk(edited);
                ASSERT_EQ(edited.request_count(), count);
                EXPECT_EQ(edited.request(n)->url, changed.url);
            }
        }
    }
}

// The index holds positions, not addresses: a copy answers from its own blocks, and
// still does once the original is gone.
TEST(RequestIndex, CopiesAndMovesAnswerFromTheirOwnBlocks) {
    auto original = std::make_unique<HttpFile>(HttpFile::from_text(many_blocks(30)));
    const HttpFile copy = *original;
    HttpFile assigned;
    assigned = *original;
    HttpFile moved_from = *original;
    const HttpFile moved = std::move(moved_from);
    EXPECT_EQ(copy, *original);
    original.reset();
    for (const HttpFile* file : std::initializer_list<const HttpFile*>{&copy, &assigned, &moved}) {
        expect_same_as_walk(*file);
        EXPECT_EQ(file->request(19)->url, "http://{{host}}/28");
    }
}

// A request lives on the heap so that a block without one costs little; copies must
// still be deep and equality must still compare the requests.
TEST(RequestIndex, BlocksCopyTheirRequestsDeeply) {
    EXPECT_LE(sizeof(Block), sizeof(SourceSpan) + sizeof(std::vector<Line>) + sizeof(void*));

    const HttpFile file = HttpFile::from_text("###\nGET http://a\n###\n");
    const Block& with = file.blocks[0];
    const Block& without = file.blocks[1];
    Block copy = with;
    EXPECT_EQ(copy, with);
    EXPECT_NE(&*copy.request, &*with.request);
    copy.request->url = "http://changed";
    EXPECT_EQ(with.request->url, "http://a");
    EXPECT_NE(copy, with);

    Block empty = without;
    EXPECT_FALSE(empty.request);
    EXPECT_EQ(empty, without);
    empty.request = *with.request;
    EXPECT_NE(empty, without);
    empty.request = std::nullopt;
    EXPECT_EQ(empty, without);
    EXPECT_TRUE(empty.request == std::nullopt);
}

}  // namespace
}  // namespace tavelin::httpfile
