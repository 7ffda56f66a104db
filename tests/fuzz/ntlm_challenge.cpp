// Feeds untrusted bytes to the NTLM client as the server's challenge message,
// and answers what it accepts. Nothing may crash or read past the message.
#include "platform/security/Ntlm.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::ntlm::Challenge challenge;
    if (!platform::ntlm::ParseChallenge(data, size, challenge))
        return 0;
    const uint8_t client[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> answer;
    platform::ntlm::AuthenticateMessage(challenge, L"user", L"DOM", L"password", client, 0x01D0000000000000ull,
                                        answer);
    return 0;
}
