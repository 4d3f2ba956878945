#pragma once
// String lists, and the GB2312-compatible text encoding files are written in.

#include <QByteArray>
#include <QString>
#include <QStringList>

// GB18030: the GB2312 code page byte for byte, extended so that no character is lost.
QByteArray EncodeGB18030(const QString& text);

class TStrings {
public:
    virtual ~TStrings() = default;

    virtual int Count() const = 0;
    virtual QString Strings(int index) const = 0;
    virtual void Add(const QString& line) = 0;
    virtual void Clear() = 0;

    // Every line followed by CR LF.
    QString Text() const;

    // Writes Text() in GB18030 as the file's whole content. The file stays what it was
    // (a link stays a link; owner, group, mode and hard links are kept) and a failed save
    // leaves its old content as it was. Raises EFCreateError "Cannot create file <path>:
    // <cause>" or EWriteError "Stream write error: <cause>" (see WriteFileContent).
    void SaveToFile(const QString& fileName) const;
};

// A plain list of lines.
class TStringList : public TStrings {
public:
    int Count() const override { return int(lines_.size()); }
    QString Strings(int index) const override { return lines_.at(index); }
    void Add(const QString& line) override { lines_.append(line); }
    void Clear() override { lines_.clear(); }

private:
    QStringList lines_;
};
