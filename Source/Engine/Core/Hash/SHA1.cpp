/*
 * Computes SHA-1 digests through OpenSSL's EVP interface and carries them as 20-byte values that
 * can be printed, parsed, compared, hashed and serialized. Incremental hashing runs through one
 * owned context: the constructor starts a digest, updates feed it, finalizing stores the result in
 * m_digest, and GetHash copies it out. The m_finalized flag ties these steps together, so data
 * arriving after a finished digest starts a fresh one. The static HashBuffer pair bypasses that
 * state. OpenSSL failures are logged, and a digest that could not be finished reads as all zeros.
 */
#include <openssl/evp.h>

#include "Core/Hash/SHA1.h"

#include "Core/Logging/LogMacros.h"
#include "Core/Serialization/Archive.h"
#include "Core/Templates/TypeHash.h"

#include <cstring>

DEFINE_LOG_CATEGORY_STATIC(LogSHA, Log, All);

namespace
{
// The value 0 to 15 of one hex digit, or -1, which FromString uses to reject the whole text.
int32 Sha1HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}

FString FSHAHash::ToString() const
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text(40, '0');
    for (int32 i = 0; i < 20; ++i)
    {
        // High nibble first: byte 0x3F becomes '3' then 'F', the order FromString reads back.
        text[static_cast<SIZE_T>(i * 2)] = digits[Hash[i] >> 4];
        text[static_cast<SIZE_T>(i * 2 + 1)] = digits[Hash[i] & 0xF];
    }
    return FString(std::move(text));
}

bool FSHAHash::FromString(const FString& text)
{
    if (text.Len() != 40)
    {
        return false;
    }
    // Digits go into a local buffer so that a bad one late in the text cannot leave Hash half
    // overwritten.
    uint8 parsed[20];
    for (int32 i = 0; i < 20; ++i)
    {
        const int32 high = Sha1HexDigitValue(text[i * 2]);
        const int32 low = Sha1HexDigitValue(text[i * 2 + 1]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        // Shift binds tighter than OR: "A9" gives 10 << 4 | 9 = 169.
        parsed[i] = static_cast<uint8>(high << 4 | low);
    }
    std::memcpy(Hash, parsed, sizeof(Hash));
    return true;
}

bool operator==(const FSHAHash& a, const FSHAHash& b)
{
    return std::memcmp(a.Hash, b.Hash, sizeof(a.Hash)) == 0;
}

uint32 GetTypeHash(const FSHAHash& hash)
{
    // A digest is already uniformly spread: its first word is as good a hash as any.
    uint32 word;
    std::memcpy(&word, hash.Hash, sizeof(word));
    return word;
}

FArchive& operator<<(FArchive& ar, FSHAHash& hash)
{
    ar.Serialize(hash.Hash, sizeof(hash.Hash));
    return ar;
}

FSHA1::FSHA1()
{
    m_context = EVP_MD_CTX_new();
    Begin();
}

FSHA1::~FSHA1()
{
    EVP_MD_CTX_free(m_context);
}

void FSHA1::Begin()
{
    m_finalized = false;
    if (!m_context || EVP_DigestInit_ex(m_context, EVP_sha1(), nullptr) != 1)
    {
        UE_LOG(LogSHA, Error, "FSHA1: could not start a SHA-1 digest");
    }
}

void FSHA1::Reset()
{
    std::memset(m_digest, 0, sizeof(m_digest));
    Begin();
}

void FSHA1::Update(const void* data, SIZE_T size)
{
    // This precedes the size check, so even an empty update after Final begins a new digest. The
    // previous m_digest stays readable until the next Final; Reset is what clears it.
    if (m_finalized)
    {
        Begin();
    }
    if (size == 0)
    {
        return;
    }
    if (!m_context || EVP_DigestUpdate(m_context, data, size) != 1)
    {
        UE_LOG(LogSHA, Error, "FSHA1::Update: digest update failed");
    }
}

void FSHA1::Final()
{
    // A repeated Final keeps the stored digest, since an EVP context cannot be finalized again
    // without a new init.
    if (m_finalized)
    {
        return;
    }
    unsigned int length = 0;
    if (!m_context || EVP_DigestFinal_ex(m_context, m_digest, &length) != 1 || length != DigestSize)
    {
        UE_LOG(LogSHA, Error, "FSHA1::Final: digest could not be finished");
        std::memset(m_digest, 0, sizeof(m_digest));
    }
    m_finalized = true;
}

void FSHA1::GetHash(uint8* outHash) const
{
    std::memcpy(outHash, m_digest, sizeof(m_digest));
}

FSHAHash FSHA1::GetHash() const
{
    FSHAHash result;
    GetHash(result.Hash);
    return result;
}

void FSHA1::HashBuffer(const void* data, SIZE_T size, uint8* outHash)
{
    unsigned int length = 0;
    // EVP_Digest wants a valid pointer even for zero bytes.
    static const uint8 empty = 0;
    if (EVP_Digest(size ? data : &empty, size, outHash, &length, EVP_sha1(), nullptr) != 1 || length != DigestSize)
    {
        UE_LOG(LogSHA, Error, "FSHA1::HashBuffer: digest failed");
        std::memset(outHash, 0, DigestSize);
    }
}

FSHAHash FSHA1::HashBuffer(const void* data, SIZE_T size)
{
    FSHAHash result;
    HashBuffer(data, size, result.Hash);
    return result;
}
