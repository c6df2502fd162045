// `quorv8 statements`: the net current revenue statements and the personnel
// expense statement of a bimester, as the Anexo 15 import computes them,
// printed for the accountant to check (and written as CSV files), without
// importing anything.

#include "cli/cli_interaction.h"
#include "cli/commands.h"

#include "core/data/data_error.h"
#include "core/db/firebird.h"
#include "core/fiscal/statement_csv.h"
#include "core/fiscal/tdm.h"
#include "core/shell/config.h"
#include "core/shell/diretorios.h"
#include "core/shell/funcoes.h"
#include "core/shell/sessao.h"

#include <QDir>
#include <QLocale>
#include <QTextStream>

namespace quorv8::cli
{

namespace
{

const char *const kUsage = "Uso: quorv8 statements --config FILE --bimester N [--csv DIR]\n";

// bimester 0 means "not given", which parse rejects after the loop.
struct Options {
    int bimester = 0;
    QString csvDir;
};

bool parse(const QStringList &args, Options *o, QString *error)
{
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // The missing value is checked before ++i reads it, so the index never passes the end.
        if (i + 1 >= args.size() && (a == u"--bimester" || a == u"--csv")) {
            *error = QStringLiteral("Falta o valor de %1.").arg(a);
            return false;
        }
        if (a == u"--bimester") {
            bool ok = false;
            // A repeated --bimester simply overrides the earlier one.
            o->bimester = args.at(++i).toInt(&ok);
            if (!ok || o->bimester < 1 || o->bimester > 6) {
                *error = QStringLiteral("--bimester deve ser um número de 1 a 6.");
                return false;
            }
        } else if (a == u"--csv") {
            o->csvDir = args.at(++i);
        } else {
            *error = QStringLiteral("Opção desconhecida: %1").arg(a);
            return false;
        }
    }
    if (o->bimester == 0) {
        *error = QStringLiteral("Informe o bimestre com --bimester N (1 a 6).");
        return false;
    }
    return true;
}

// Amounts as a Brazilian reader writes them: 1.234.567,89.
QString amount(double value)
{
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    double rounded = Arredonda(value, 2);
    // This turns a negative zero into a plain zero, so an amount that rounds to nothing prints
    // without a minus sign.
    if (rounded == 0)
        rounded = 0;
    return brazil.toString(rounded, 'f', 2);
}

QString percent(double value)
{
    // The value is not scaled: 48.5 prints as "48,50 %".
    return amount(value) + QStringLiteral(" %");
}

// Padding never truncates, so callers cut long texts with left() first to keep the columns
// aligned.
QString cell(const QString &text, int width, bool right = true)
{
    return right ? text.rightJustified(width) : text.leftJustified(width);
}

const int kAmountWidth = 16;

// Prints one RCL table with one line per record: sequence, code, name, the twelve monthly columns
// VALOR1 to VALOR12 and PREV_ATUAL. The year comes from the first record; an empty table prints a
// header without a year and no rows.
void printRcl(QTextStream &out, MemTable &rcl)
{
    static const char *const months[] = {"Jan", "Fev", "Mar", "Abr", "Mai", "Jun",
                                         "Jul", "Ago", "Set", "Out", "Nov", "Dez"};
    rcl.first();
    // first() positions the table before ANO is read; the loop below rewinds again on its own.
    const QString year =
        rcl.isEmpty() ? QString() : rcl.fieldByName(QStringLiteral("ANO")).asString();
    out << "Receita Corrente Líquida de " << year << " (RREO Anexo 3)\n";
    QString header = cell(QStringLiteral("Linha"), 5) + u' ' +
                     cell(QStringLiteral("Código"), 10, false) + u' ' +
                     cell(QStringLiteral("Descrição"), 45, false);
    for (const char *m : months)
        header += u' ' + cell(QString::fromLatin1(m), kAmountWidth);
    header += u' ' + cell(QStringLiteral("Previsão"), kAmountWidth);
    out << header << "\n";
    for (rcl.first(); !rcl.eof(); rcl.next()) {
        QString line =
            cell(rcl.fieldByName(QStringLiteral("SEQ")).asString(), 5) + u' ' +
            cell(rcl.fieldByName(QStringLiteral("CODRE")).asString().left(10), 10, false) + u' ' +
            cell(rcl.fieldByName(QStringLiteral("NOME")).asString().left(45), 45, false);
        for (int m = 1; m <= 12; ++m)
            line +=
                u' ' + cell(amount(rcl.fieldByName(QStringLiteral("VALOR%1").arg(m)).asDouble()),
                            kAmountWidth);
        line += u' ' + cell(amount(rcl.fieldByName(QStringLiteral("PREV_ATUAL")).asDouble()),
                            kAmountWidth);
        out << line << "\n";
    }
    out << "\n";
}

// locate moves the table's current record; a missing Tipo gives 0.0 instead of an error.
double lineTotal(MemTable &xml, int tipo)
{
    return xml.locate(QStringLiteral("Tipo"), QString::number(tipo))
               ? xml.fieldByName(QStringLiteral("Total")).asDouble()
               : 0.0;
}

void printDespesa(QTextStream &out, fiscal::TDM &dm, int bimester, int year)
{
    MemTable &xml = dm.CdsXML;
    // The bimester's last month closes the twelve months: bimester 3 gives month 06.
    const int mes = 2 * bimester;
    out << "Despesa com Pessoal dos últimos doze meses até "
        << QStringLiteral("%1/%2").arg(mes, 2, 10, QChar(u'0')).arg(year) << " (RGF Anexo 1)\n";
    QString header =
        cell(QStringLiteral("Linha"), 5) + u' ' + cell(QStringLiteral("Descrição"), 60, false);
    // despesaColumnMonth labels columns 2 to 13, so the header matches the valor02 to valor13
    // fields read below.
    for (int c = 2; c <= 13; ++c) {
        int m = 0, y = 0;
        fiscal::despesaColumnMonth(c, mes, year, &m, &y);
        header +=
            u' ' + cell(QStringLiteral("%1/%2").arg(m, 2, 10, QChar(u'0')).arg(y), kAmountWidth);
    }
    header += u' ' + cell(QStringLiteral("Total"), kAmountWidth) + u' ' +
              cell(QStringLiteral("Inscritos RP"), kAmountWidth);
    out << header << "\n";
    for (xml.first(); !xml.eof(); xml.next()) {
        QString line =
            cell(xml.fieldByName(QStringLiteral("Tipo")).asString(), 5) + u' ' +
            cell(xml.fieldByName(QStringLiteral("Descricao")).asString().left(60), 60, false);
        // Field names are zero-padded to two digits, so column 2 reads "valor02".
        for (int c = 2; c <= 13; ++c)
            line +=
                u' ' +
                cell(amount(xml.fieldByName(QStringLiteral("valor%1").arg(c, 2, 10, QChar(u'0')))
                                .asDouble()),
                     kAmountWidth);
        line +=
            u' ' + cell(amount(xml.fieldByName(QStringLiteral("Total")).asDouble()), kAmountWidth);
        const FieldRef insc = xml.fieldByName(QStringLiteral("INSCEXERC"));
        // A null INSCEXERC gives a blank cell rather than "0,00".
        line += u' ' + cell(insc.isNull() ? QString() : amount(insc.asDouble()), kAmountWidth);
        out << line << "\n";
    }

    const double despesa = lineTotal(xml, 11);
    const double rcl = lineTotal(xml, 12);
    const double maximo = lineTotal(xml, 15);
    const double prudencial = lineTotal(xml, 16);
    out << "\n"
        << "Despesa líquida com pessoal (12 meses):   " << amount(despesa) << "\n"
        << "Receita corrente líquida (12 meses):      " << amount(rcl) << "\n"
        << "% da despesa sobre a RCL:                 " << percent(lineTotal(xml, 13)) << "\n"
        << "Limite máximo (" << percent(dm.limiteMaximo()) << " da RCL):        " << amount(maximo)
        << "\n"
        << "Limite prudencial (" << percent(dm.limitePrudencial())
        << " da RCL):  " << amount(prudencial) << "\n";
    // The values are rounded to two places before comparing. The maximum is checked first, so an
    // expense above both limits is reported only against the maximum.
    if (Arredonda(despesa, 2) > Arredonda(maximo, 2))
        out << "A despesa com pessoal ultrapassa o limite máximo!!!\n";
    else if (Arredonda(despesa, 2) > Arredonda(prudencial, 2))
        out << "A despesa com pessoal ultrapassa o limite prudencial!!!\n";
    else
        out << "A despesa com pessoal está dentro dos limites.\n";
}

} // namespace

int runStatements(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    Options o;
    QString error;
    if (!parse(args, &o, &error)) {
        err << error << "\n" << kUsage;
        return 2;
    }
    if (!Configuration::fileExists()) {
        err << "Arquivo de configuração não encontrado: " << Configuration::filePath() << "\n";
        return 2;
    }

    // This command has no --yes or --no, so a question is never answered for the user.
    CliInteraction ui(CliInteraction::Policy::Ask);
    Sessao sessao;
    // Unlike generate, no revenue-code check comes first; a connection failure exits with 3.
    if (!sessao.openConnections(ui))
        return 3;

    try {
        // The data folder is taken in its local form with a trailing slash, ready for TDM to
        // append file names.
        QString dataDir = localPath(RetornaDiretorio(QStringLiteral("D")));
        if (!dataDir.isEmpty() && !dataDir.endsWith(u'/'))
            dataDir += u'/';
        QString ano;
        {
            // The year is the trimmed first value of mexer in cadcli and stays empty when there is
            // no row. The inner block ends q's lifetime before the statements are computed.
            db::Statement q(sessao.conexao, QStringLiteral("select mexer from cadcli "));
            q.execute();
            if (q.next())
                ano = q.value(0).toString().trimmed();
        }

        fiscal::TDM dm(sessao.conexao, &sessao.conexaoAnt, dataDir);
        dm.Calcula_RCL();
        // The expense is computed for the bimester's last month, zero-padded ("06" for bimester
        // 3), and the year read above.
        dm.Calcula_Despesa(QStringLiteral("%1").arg(2 * o.bimester, 2, 10, QChar(u'0')), ano,
                           QString());

        // The previous year's RCL is printed only when that year's connection is open, and it
        // comes before the current year's.
        if (sessao.conexaoAnt.isOpen())
            printRcl(out, dm.cdsRCLant);
        printRcl(out, dm.cdsRCL);
        printDespesa(out, dm, o.bimester, ano.toInt());
        out.flush();

        if (!o.csvDir.isEmpty()) {
            // The path is made absolute with a trailing slash; mkpath also succeeds when the
            // folder already exists.
            const QString dir = QDir(o.csvDir).absolutePath() + u'/';
            if (!QDir().mkpath(dir)) {
                err << "Não foi possível criar a pasta " << QDir::toNativeSeparators(dir) << "\n";
                return 3;
            }
            QStringList written;
            // One CSV per RCL table is named by its ANO, such as RCL_2023.csv; the previous year
            // is skipped when its connection is closed.
            for (MemTable *rcl : {&dm.cdsRCLant, &dm.cdsRCL}) {
                if (rcl == &dm.cdsRCLant && !sessao.conexaoAnt.isOpen())
                    continue;
                rcl->first();
                const QString name = QStringLiteral("RCL_%1.csv")
                                         .arg(rcl->fieldByName(QStringLiteral("ANO")).asString());
                fiscal::writeStatementCsv(*rcl, dir + name);
                written << name;
            }
            // Bimester 3 of 2024 gives DESPESA_PESSOAL_032024.csv.
            const QString name = QStringLiteral("DESPESA_PESSOAL_%1%2.csv")
                                     .arg(o.bimester, 2, 10, QChar(u'0'))
                                     .arg(ano);
            fiscal::writeStatementCsv(dm.CdsXML, dir + name);
            written << name;
            out << "\nArquivos CSV gravados em " << QDir::toNativeSeparators(dir) << ": "
                << written.join(QStringLiteral(", ")) << "\n";
        }
    } catch (const db::DbError &e) {
        // Every error kind ends with exit code 3 and its message on standard error.
        err << "Erro da base de dados: " << e.message() << "\n";
        return 3;
    } catch (const fiscal::FiscalError &e) {
        err << e.message() << "\n";
        return 3;
    } catch (const DataError &e) {
        err << e.message() << "\n";
        return 3;
    } catch (const ConfigError &e) {
        err << e.message() << "\n";
        return 3;
    } catch (const std::exception &e) {
        // The handler for std::exception comes last and catches any other standard exception.
        err << QString::fromUtf8(e.what()) << "\n";
        return 3;
    }
    return 0;
}

} // namespace quorv8::cli
