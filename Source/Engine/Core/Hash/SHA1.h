// FSHA1 and FSHAHash: SHA-1 digests for content identity (file and package hashes, signatures
// exchanged with services). OpenSSL does the hashing; this keeps its types out of our headers.
#pragma once

#include "Core/CoreTypes.h"
#include "Core/Strings/UnrealString.h"

class FArchive;
struct evp_md_ctx_st;  // OpenSSL's EVP_MD_CTX

// A 20-byte SHA-1 digest as a value: comparable, hashable and printable.
struct FSHAHash
{
    uint8 Hash[20] = {};

    // 40 upper-case hexadecimal digits.
    FString ToString() const;
    // Accepts 40 hex digits of either case; anything else leaves the hash unchanged and returns false.
    bool FromString(const FString& text);

    friend bool operator==(const FSHAHash& a, const FSHAHash& b);
    friend bool operator!=(const FSHAHash& a, const FSHAHash& b) { return !(a == b); }
    friend uint32 GetTypeHash(const FSHAHash& hash);
    friend FArchive& operator<<(FArchive& ar, FSHAHash& hash);
};

class FSHA1
{
public:
    static constexpr int32 DigestSize = 20;

    FSHA1();
    ~FSHA1();
    FSHA1(const FSHA1&) = delete;
    FSHA1& operator=(const FSHA1&) = delete;

    // One call for a whole buffer.
    static void HashBuffer(const void* data, SIZE_T size, uint8* outHash /*[20]*/);
    static FSHAHash HashBuffer(const void* data, SIZE_T size);

    // Incremental use: Update as often as needed, then Final once; GetHash reads the digest.
    // Update after Final starts a new digest.
    void Update(const void* data, SIZE_T size);
    void Final();
    void GetHash(uint8* outHash /*[20]*/) const;
    FSHAHash GetHash() const;
    // Forgets everything fed so far.
    void Reset();

private:
    void Begin();

    evp_md_ctx_st* m_context = nullptr;  // owned
    bool m_finalized = false;
    uint8 m_digest[DigestSize] = {};
};
