// The message that hands one descriptor over a Unix socket: one byte, and room
// for the descriptor beside it.
#pragma once

#include <sys/socket.h>
#include <sys/uio.h>

namespace confinement {

// Plain stores only: the child fills one in between fork and exec.
struct DescriptorMessage {
    DescriptorMessage() noexcept {
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
    }
    DescriptorMessage(const DescriptorMessage&) = delete;  // it points into itself
    DescriptorMessage& operator=(const DescriptorMessage&) = delete;

    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    char byte = 'x';
    iovec part{&byte, 1};
    msghdr message{};
};

}  // namespace confinement
