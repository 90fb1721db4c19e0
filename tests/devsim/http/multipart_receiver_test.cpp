/*
 * Tests for MultipartReceiver. It is built from a request's Content-Type and Content-Length, is
 * fed body bytes through take, and its finish yields a ReceivedUpload with the file name, the
 * file's byte count and its MD5, or an error text. The cases check that splitting the body at any
 * size gives the same result. They also check that a wrong or missing boundary, a missing or
 * cut-off trailer and a part without a file name are each refused with a reason.
 */
#include "devsim/http/multipart_receiver.h"
#include "upgrade/multipart_body.h"
#include "util/md5.h"

#include <gtest/gtest.h>
#include <string>

namespace zeltra::devsim {
namespace {

// The Content-Type the uploads carry, with the shared boundary the body builder uses.
const std::string kContentType = "multipart/form-data; boundary=" + std::string(kMultipartBoundary);

// Feeds the body in pieces of piece bytes, the last one possibly shorter. contentLength is passed
// on its own, so it may differ from the body's real size.
ReceivedUpload Receive(const std::string& contentType, const std::string& body, std::size_t piece,
                       std::uint64_t contentLength) {
    MultipartReceiver receiver(contentType, contentLength);
    for (std::size_t at = 0; at < body.size(); at += piece)
        receiver.take(std::string_view(body).substr(at, piece));
    return receiver.finish();
}

TEST(MultipartReceiver, TakesTheProgramsBodyInAnyPiecesAndHashesTheFile) {
    // NULs, line breaks and the boundary itself inside the file.
    std::string file =
        std::string("\0\r\n--", 5) + std::string(kMultipartBoundary) + std::string("\r\n\0", 3);
    file += std::string(100000, 'x');
    const std::string body = BuildMultipartBody(UploadForm::Web, "uImage", file);
    // Pieces run from single bytes to 1 MiB, which exceeds the whole body, so that case takes the
    // body at once.
    for (const std::size_t piece : {1u, 7u, 4096u, 1u << 20}) {
        const ReceivedUpload upload = Receive(kContentType, body, piece, body.size());
        EXPECT_EQ(upload.error, "") << piece;
        EXPECT_EQ(upload.fileName, "uImage");
        EXPECT_EQ(upload.fileBytes, file.size());
        EXPECT_EQ(upload.md5, Md5Hex(file));
    }
}

TEST(MultipartReceiver, RefusesWhatIsNotTheAnnouncedUpload) {
    // One well-formed body that each case below alters, or pairs with an altered Content-Type or
    // length.
    const std::string body = BuildMultipartBody(UploadForm::Api, "fw.bin", "firmware");
    const struct {
        const char* what;
        std::string contentType;
        std::string body;
        std::uint64_t length;
        const char* error;
    } cases[] = {
        {"another boundary", "multipart/form-data; boundary=abc", body, body.size(),
         "does not open with the boundary"},
        {"no boundary", "multipart/form-data", body, body.size(),
         "is not multipart/form-data with a boundary"},
        {"no trailer", kContentType, body.substr(0, body.size() - 4) + "XXXX", body.size(),
         "closing boundary"},
        {"Content-Length short of the trailer", kContentType, body.substr(0, body.size() - 2),
         body.size() - 2, "closing boundary"},
        {"no file name", kContentType, "--" + std::string(kMultipartBoundary) + "\r\nX: y\r\n\r\nab", 40,
         "names no file"},
    };
    // Each case is fed in 5-byte pieces, and its error must contain the case's text. In the
    // "Content-Length short of the trailer" case, the body and the length both lack the final two
    // bytes, so the closing boundary is never complete.
    for (const auto& c : cases) {
        const ReceivedUpload upload = Receive(c.contentType, c.body, 5, c.length);
        EXPECT_NE(upload.error.find(c.error), std::string::npos) << c.what << ": " << upload.error;
    }
}

} // namespace
} // namespace zeltra::devsim
