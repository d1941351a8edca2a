#pragma once
// Small fixtures shared by the loader tests: a parameter file and Intel HEX records.

#include <QByteArray>
#include <QList>

namespace fixtures {

// A parameter file with one chip and a few devices. Sections put before it win over its
// own (the first matching section is the one read), which is how tests change a value.
inline QByteArray parameterFile(const QByteArray& overrides = QByteArray()) {
    return overrides + "\r\n"
                       "[PIC18FBOOT]\r\n"
                       "progmem=progmem.txt\r\n"
                       "eedata=eedata.txt\r\n"
                       "userid=userid.txt\r\n"
                       "config=config.txt\r\n"
                       "unlock=4B 5A C3\r\n"
                       "[DEVICELIST]\r\n"
                       "162=PIC18F6722\r\n"
                       "1361=PIC18F67K22\r\n"
                       "[PIC18F6722]\r\n"
                       "pmrangelow=200\r\n"
                       "pmrangehigh=1FFFF\r\n"
                       "bytesperaddr=1\r\n"
                       "eraseblock=64\r\n"
                       "writeblock=64\r\n"
                       "[PIC18F67K22]\r\n"
                       "pmrangelow=200\r\n"
                       "pmrangehigh=1FFFF\r\n"
                       "bytesperaddr=1\r\n"
                       "eraseblock=64\r\n"
                       "writeblock=64\r\n"
                       "[TARVIX]\r\n"
                       "TARGET=PIC18F6722\r\n"
                       "CMDLEN=9\r\n"
                       "CMDVAL=23\r\n"
                       "CONFIG=1F 0F\r\n"
                       "[TARVIX34]\r\n"
                       "TARGET=PIC18F67K22\r\n"
                       "CMDLEN=9\r\n"
                       "CMDVAL=23\r\n"
                       "[PELLUX]\r\n"
                       "TARGET=PIC18F6722\r\n"
                       "CMDLEN=8\r\n"
                       "CMDVAL=21\r\n"
                       "[CORVANE]\r\n"
                       "TARGET=PIC18F6722\r\n"
                       "CMDLEN=9\r\n"
                       "CMDVAL=22\r\n"
                       "[DUNMAR]\r\n"
                       "TARGET=PIC18F67K22\r\n"
                       "CMDLEN=9\r\n"
                       "CMDVAL=23\r\n"
                       "[DUNMARPILE]\r\n"
                       "CMDLEN=7\r\n"
                       "CMDVAL=24\r\n";
}

// One Intel HEX record with its checksum, ending with CR LF.
inline QByteArray recordOfBytes(int type, int address, const QByteArray& data) {
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    int sum = 0;
    for (char c : bytes)
        sum += quint8(c);
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper() + "\r\n";
}

inline QByteArray record(int type, int address, const QList<int>& data) {
    QByteArray bytes;
    for (int b : data)
        bytes.append(char(b));
    return recordOfBytes(type, address, bytes);
}

inline QByteArray data(int address, const QList<int>& bytes) {
    return record(0x00, address, bytes);
}
inline QByteArray upper(int value) {
    return record(0x04, 0, {value >> 8, value & 0xFF});
}
inline const QByteArray endRecord = ":00000001FF\r\n";

// 0, 1, ... n-1 from first.
inline QList<int> counting(int n, int first = 0) {
    QList<int> out;
    for (int i = 0; i < n; ++i)
        out.append((first + i) & 0xFF);
    return out;
}

} // namespace fixtures
