// What the remote log tests share: the collector's side of GELF (inflate, reassemble chunks), a
// capture file of received datagrams for tshark, and tshark's reading of it.
#pragma once

#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace GelfTest
{
constexpr int Port = 12201;

inline bool IsChunk(const std::vector<uint8_t>& datagram) { return datagram.size() >= 12 && datagram[0] == 0x1E && datagram[1] == 0x0F; }

// The JSON text of one zlib stream; empty when it does not inflate.
inline std::string Inflate(const std::vector<uint8_t>& compressed)
{
    std::string out;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return {};
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = static_cast<uInt>(compressed.size());
    std::array<char, 65536> buffer;
    int result = Z_OK;
    while (result == Z_OK)
    {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? out : std::string();
}

// The chunks of one message put back in sequence order; empty when one is missing or they disagree.
inline std::vector<uint8_t> Reassemble(const std::vector<std::vector<uint8_t>>& chunks)
{
    if (chunks.empty() || !IsChunk(chunks[0])) return {};
    const size_t count = chunks[0][11];
    std::map<size_t, const std::vector<uint8_t>*> bySequence;
    for (const std::vector<uint8_t>& chunk : chunks)
    {
        if (!IsChunk(chunk) || chunk[11] != count || !std::equal(chunk.begin() + 2, chunk.begin() + 10, chunks[0].begin() + 2)) return {};
        bySequence[chunk[10]] = &chunk;
    }
    if (bySequence.size() != count) return {};
    std::vector<uint8_t> message;
    for (const auto& [sequence, chunk] : bySequence) message.insert(message.end(), chunk->begin() + 12, chunk->end());
    return message;
}

// A capture (pcap, raw IPv4) of datagrams as they reached 127.0.0.1:12201.
inline void WriteCapture(const std::filesystem::path& file, const std::vector<std::vector<uint8_t>>& datagrams)
{
    std::ofstream out(file, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    put32(0xA1B2C3D4u);
    put16(2);
    put16(4);
    put32(0);
    put32(0);
    put32(65535);
    put32(228);  // LINKTYPE_IPV4
    uint32_t second = 1767225600;
    for (const std::vector<uint8_t>& payload : datagrams)
    {
        const uint16_t udpLength = static_cast<uint16_t>(8 + payload.size());
        const uint16_t ipLength = static_cast<uint16_t>(20 + udpLength);
        std::vector<uint8_t> packet = {0x45, 0, uint8_t(ipLength >> 8), uint8_t(ipLength), 0, 0, 0, 0, 64, 17, 0, 0, 127, 0, 0, 1, 127, 0, 0, 1};
        uint32_t sum = 0;
        for (size_t i = 0; i < 20; i += 2) sum += (packet[i] << 8) | packet[i + 1];
        while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
        packet[10] = uint8_t(~sum >> 8);
        packet[11] = uint8_t(~sum);
        const std::vector<uint8_t> udp = {0x9C, 0x40, uint8_t(Port >> 8), uint8_t(Port & 0xFF), uint8_t(udpLength >> 8), uint8_t(udpLength), 0, 0};
        packet.insert(packet.end(), udp.begin(), udp.end());
        packet.insert(packet.end(), payload.begin(), payload.end());
        const uint32_t length = static_cast<uint32_t>(packet.size());
        put32(second++);
        put32(0);
        put32(length);
        put32(length);
        out.write(reinterpret_cast<const char*>(packet.data()), static_cast<std::streamsize>(packet.size()));
    }
}

inline bool HasTshark() { return std::system("command -v tshark >/dev/null 2>&1") == 0; }

// tshark's GELF dissector on the capture: per decoded message one line of "key:value" members
// joined by "|", in the message's order.
inline std::vector<std::string> TsharkMembers(const std::filesystem::path& capture)
{
    const std::string command = "tshark -r '" + capture.string() +
                                "' -d udp.port==12201,gelf -Y json -T fields -E occurrence=a -E aggregator='|' -e json.member_with_value 2>/dev/null";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::string current;
    char buffer[4096];
    while (fgets(buffer, sizeof(buffer), pipe))
    {
        current += buffer;
        if (!current.empty() && current.back() == '\n')
        {
            current.pop_back();
            lines.push_back(current);
            current.clear();
        }
    }
    pclose(pipe);
    return lines;
}
}  // namespace GelfTest
