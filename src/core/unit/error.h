#pragma once
// The exception that carries a failed controller exchange to the code that catches it.

#include <exception>
#include <string>

namespace midi_pedal {

class Error : public std::exception {
public:
    explicit Error(std::string message) : message(std::move(message)) {}
    Error(const Error& other) = default;
    Error& operator=(const Error& other) = default;
    ~Error() override = default;

    const char* what() const noexcept override { return message.c_str(); }
    virtual std::string GetMessage() const { return message; }

private:
    std::string message;
};

}  // namespace midi_pedal
