// DatabaseError: why a database read, observer or write did not succeed.
//
// Delivered to cancel callbacks and write completions. The message never
// carries the request URL, so an auth token in it cannot leak into logs.
#pragma once

#include <string>

namespace kit {

struct DatabaseError {
    enum class Code {
        invalidPath,      // refused before any request was made
        invalidValue,     // a key inside the value is not a valid segment
        permissionDenied, // the server refused the read or write, or cancelled a stream
        authRevoked,      // the server revoked the stream's credentials
        network,          // no answer, or an answer that could not be read
        server,           // any other failing HTTP status
        writeFailed,      // the local backend could not store the change
    };
    Code code = Code::network;
    std::string message;
};

} // namespace kit
