// Key blobs come from key files and from the server, and block sequences from
// the wire: any bytes must import or be refused, and walk to an answer.
#include "NetUtils/TempKeyPairEncryption.h"
#include "platform/security/LegacyCrypto.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace crypto = platform::legacy_crypto;

namespace
{
struct Server
{
    Server()
    {
        crypto::AcquireContext(context, nullptr, nullptr, crypto::kProviderTypeRsaFull, crypto::kVerifyContext);
        crypto::GenerateKey(context, crypto::kKeySpecExchange, (512u << 16) | crypto::kExportable, pair);
        uint32_t size = 0;
        crypto::ExportKey(pair, 0, crypto::kPrivateKeyBlob, 0, nullptr, size);
        std::vector<uint8_t> blob(size);
        crypto::ExportKey(pair, 0, crypto::kPrivateKeyBlob, 0, blob.data(), size);
        decryption.OpenTemporary(false);
        decryption.ImportKey(blob.data(), blob.size());
    }
    crypto::ProviderHandle context = 0;
    crypto::KeyHandle pair = 0;
    CTempKeyPairEncryption decryption;
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Server* const server = new Server;
    const uint32_t length = static_cast<uint32_t>(size);
    for (const crypto::KeyHandle exchange : {crypto::KeyHandle{0}, server->pair})
    {
        crypto::KeyHandle key = 0;
        if (!crypto::ImportKey(server->context, data, length, exchange, crypto::kExportable, key))
        {
            if (key != 0)
                __builtin_trap();
            continue;
        }
        uint8_t word[4];
        uint32_t wordLength = 4;
        if (!crypto::GetKeyParam(key, crypto::kKeyParamBlockLength, word, wordLength))
            __builtin_trap();
        crypto::DestroyKey(key);
    }
    std::vector<uint8_t> blocks(data, data + size);
    server->decryption.DecryptBlocks(blocks);
    if (blocks.size() > size)
        __builtin_trap();
    return 0;
}
