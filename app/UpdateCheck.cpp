/*
 * Decides whether an automatic check is due, posts the request and recognises an offer in the
 * reply. The three functions share no state; the caller passes in the times, the address and the
 * reply text.
 */
#include "app/UpdateCheck.h"

#include <exception>

#include "platform/inet/HttpGet.h"

namespace {
constexpr std::int64_t kSecondsPerDay = 86400;
constexpr std::size_t kLongestReply = 64 * 1024;
}  // namespace

bool IsUpdateCheckDue(DWORD kind, std::int64_t lastCheck, std::int64_t now) {
    if (now < lastCheck) return false;
    // Integer division drops the part day: 86,399 seconds give 0 days and 86,400 give 1, while
    // kind 2 needs 1,296,000.
    const std::int64_t days = (now - lastCheck) / kSecondsPerDay;
    switch (kind) {
        case 1:
            return days >= 1;
        case 2:
            return days >= 15;
        default:
            return false;
    }
}

bool ReplyOffersUpdate(const std::string& reply) {
    return reply.find("+++|") != std::string::npos && reply.find("|+++") != std::string::npos;
}

UpdateReply AskForUpdate(const std::string& address, DWORD build) {
    UpdateReply reply;
    inet::HttpRequest request;
    request.url = address;
    request.maxBytes = kLongestReply;
    const std::string body =
        "Build=" + std::to_string(build) + "&Product=" + std::to_string(kUpdateProductNumber);
    try {
        const inet::HttpResponse response = inet::HttpPost(request, body);
        // Set only once HttpPost has returned; when it throws, answered stays false and text holds
        // the reason.
        reply.answered = true;
        reply.status = response.status;
        reply.text = response.body;
    } catch (const std::exception& e) {
        reply.text = e.what();
    }
    return reply;
}
