// The JSON hub protocol of the real-time hub, both ends: negotiate answer,
// handshake, the message types and their framing. Each record on the wire is
// one JSON object ended by the record separator 0x1E; one WebSocket frame may
// carry several records, and a record may arrive split over several frames.
//
// Every parser here takes outside bytes: malformed JSON, invalid UTF-8, a
// missing field, a field of the wrong type, an unknown message type or a
// record over the size limit throws HubProtocolError, never anything else.
//
// Threads: stateless functions are safe from any thread; a HubFrameReader
// belongs to one connection's reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine::net::hub {

inline constexpr char RecordSeparator = '\x1e';

// Largest record (JSON text without its separator) either end accepts, and
// so also the largest WebSocket message: 1 MiB. Larger input closes the
// connection with an error.
inline constexpr std::size_t MaxRecordBytes = 1u << 20;

class HubProtocolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class MessageType : std::int32_t {
    Invocation = 1,
    StreamItem = 2,
    Completion = 3,
    StreamInvocation = 4,
    CancelInvocation = 5,
    Ping = 6,
    Close = 7,
};

// One decoded hub message. Arguments and a completion's result are kept as
// compact JSON texts: the handler that knows their types reads them.
struct HubMessage {
    MessageType type = MessageType::Ping;
    std::optional<std::string> invocationId;
    std::string target;                   // Invocation, StreamInvocation
    std::vector<std::string> arguments;   // Invocation, StreamInvocation: JSON of each argument
    std::optional<std::string> result;    // Completion: JSON of the result, none for a void result
    std::optional<std::string> error;     // Completion and Close: the error text
    bool allowReconnect = false;          // Close
};

HubMessage Invocation(std::string target, std::vector<std::string> argumentsJson,
    std::optional<std::string> invocationId = std::nullopt);
HubMessage Completion(std::string invocationId, std::optional<std::string> resultJson,
    std::optional<std::string> error = std::nullopt);
HubMessage Ping();
HubMessage Close(std::optional<std::string> error, bool allowReconnect = false);

// The JSON text of a text argument (a quoted, escaped JSON string).
std::string JsonString(std::string_view text);
// Reads an argument that must be a JSON string; anything else throws HubProtocolError.
std::string ReadString(std::string_view argumentJson);
// Reads an argument that must be a 32-bit integer; anything else throws HubProtocolError.
std::int32_t ReadInt32(std::string_view argumentJson);

// The record of one message, separator included.
std::string EncodeMessage(const HubMessage& message);
// Decodes one record (without its separator).
HubMessage ParseMessage(std::string_view record);

// Handshake: the client's request and the server's answer.
struct HandshakeRequest {
    std::string protocol;
    std::int32_t version = 0;
};
std::string EncodeHandshakeRequest(const HandshakeRequest& request);
HandshakeRequest ParseHandshakeRequest(std::string_view record);
// "{}" on success, {"error": text} on refusal.
std::string EncodeHandshakeResponse(const std::optional<std::string>& error);
// The refusal text, or none when the server accepted.
std::optional<std::string> ParseHandshakeResponse(std::string_view record);

// The negotiate step's answer for the WebSockets transport.
struct NegotiateResponse {
    std::string connectionId;
    std::optional<std::string> connectionToken;  // negotiate version 1
    std::int32_t negotiateVersion = 0;
    bool webSockets = false;                     // WebSockets with text frames offered
    std::optional<std::string> error;
};
std::string EncodeNegotiateResponse(const NegotiateResponse& response);
NegotiateResponse ParseNegotiateResponse(std::string_view body);

// Splits a byte stream into records. Append the payload of each frame as it
// arrives, then take records with Next() until it returns none.
class HubFrameReader {
public:
    explicit HubFrameReader(std::size_t maxRecordBytes = MaxRecordBytes) : max_(maxRecordBytes) {}

    // Throws HubProtocolError when the unfinished record grows past the limit.
    void Append(std::string_view bytes);
    std::optional<std::string> Next();
    // Bytes of a record still waiting for its separator.
    std::size_t Pending() const { return buffer_.size() - start_; }

private:
    std::size_t max_;
    std::string buffer_;
    std::size_t start_ = 0;
};

}  // namespace engine::net::hub
